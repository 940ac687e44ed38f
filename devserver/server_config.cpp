#include "server_config.h"

namespace devserver {

// "2.1.0" gives 2; "x.1" or an empty text gives 0.
int majorVersionOf(const QString &version) {
    bool ok = false;
    const int major = version.section(QLatin1Char('.'), 0, 0).toInt(&ok);
    return ok ? major : 0;
}

} // namespace devserver
