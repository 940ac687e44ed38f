#include "fuzz_input.h"
#include "fuzz_targets.h"

#include "protocol/commands.h"
#include "protocol/frame_codec.h"
#include "protocol/vesk_exception.h"

#include <QStringList>

#include <optional>

namespace vesk::fuzz {

int fuzzExecResult(const uint8_t *data, size_t size) {
    const ChunkedInput input(data, size);
    const QByteArrayView payload = input.body();
    if (payload.size() > qsizetype(FrameCodec::maxLength) - 2)
        return 0;

    // The reply arrives the way the client receives it: in pieces, through
    // the codec, and is read from the frame's view of the bytes.
    FrameCodec codec;
    std::optional<Frame> reply;
    input.forEachChunk(responseFrame(0, payload), [&](QByteArrayView chunk) {
        const auto problem = codec.feed(chunk.toByteArray(), [&](Frame &&frame) {
            VESK_FUZZ_CHECK(!reply);
            reply = std::move(frame);
            return true;
        });
        VESK_FUZZ_CHECK(!problem);
    });
    VESK_FUZZ_CHECK(reply && reply->payload() == payload && codec.buffered() == 0);

    const QString text = reply->text();
    const ExecResult result = ExecResult::parse(text);

    // Every non-empty line, in order, less its marker; "-" marks an error.
    QStringList all;
    QStringList errors;
    qsizetype at = 0;
    for (const QString &line : text.split(u'\n')) {
        if (line.isEmpty())
            continue;
        VESK_FUZZ_CHECK(at < result.lines.size());
        const ExecLine &got = result.lines[at++];
        VESK_FUZZ_CHECK(got.text == line.sliced(1));
        VESK_FUZZ_CHECK(got.isError == (line[0] == u'-'));
        all << got.text;
        if (got.isError)
            errors << got.text;
    }
    VESK_FUZZ_CHECK(at == result.lines.size());
    VESK_FUZZ_CHECK(result.ok() == errors.isEmpty());
    VESK_FUZZ_CHECK(result.errorText() == errors.join(u'\n'));
    VESK_FUZZ_CHECK(result.text() == all.join(u'\n'));

    // Cleaning for display only ever removes a prefix.
    const QString cleaned = cleanError(result.errorText());
    VESK_FUZZ_CHECK(result.errorText().endsWith(cleaned));
    VESK_FUZZ_CHECK(text.endsWith(withoutPermissionDenied(text)));

    // A line put back into a command as one argument: between quotes that it
    // does not contain, or refused.
    for (const ExecLine &line : result.lines) {
        const bool both = line.text.contains(u'"') && line.text.contains(u'\'');
        try {
            const QString quoted = quote(line.text);
            VESK_FUZZ_CHECK(!both);
            const QChar q = quoted.front();
            VESK_FUZZ_CHECK((q == u'"' || q == u'\'') && quoted.back() == q);
            VESK_FUZZ_CHECK(quoted.sliced(1, quoted.size() - 2) == line.text &&
                            !line.text.contains(q));
        } catch (const VeskException &) {
            VESK_FUZZ_CHECK(both);
        }
    }
    return 0;
}

} // namespace vesk::fuzz
