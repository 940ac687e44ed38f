#include "password_source.h"

#include <QtGlobal>

namespace vesk::cli {

QString readPassword(bool fromStdin, StdinLines &input) {
    if (fromStdin)
        return input.readLine().value_or(QString());
    return qEnvironmentVariable("VESK_PASSWORD");
}

} // namespace vesk::cli
