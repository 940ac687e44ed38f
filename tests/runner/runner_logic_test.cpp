// The parts of the Windows runner that are plain arithmetic and decisions:
// where the window opens at each DPI, how command-line arguments become
// UTF-8, and when the program gets a console.

#include "console_plan.h"
#include "utf16_text.h"
#include "window_metrics.h"

#include <QTest>

#include <string>

using namespace vesk::runner;

// QTest::addColumn and QFETCH can only carry types known to Qt's meta-type system, so
// std::u16string has to be declared before the UTF-8 rows can hold it.
Q_DECLARE_METATYPE(std::u16string)

namespace {

// Builds UTF-16 from units, so that invalid sequences can be written down.
std::u16string units(std::initializer_list<char16_t> list) {
    return std::u16string(list);
}

// Passes the length explicitly instead of relying on a terminator, so every byte of the converted
// text is compared, and QCOMPARE can print both sides as QByteArray.
QByteArray bytes(const std::string &text) {
    return QByteArray(text.data(), qsizetype(text.size()));
}

} // namespace

// Each slot ending in _data sets up columns and rows, and QTest runs the slot of the same name
// once per row, fetching that row's values with QFETCH.
class RunnerLogicTest : public QObject {
    Q_OBJECT

private slots:
    // At 96 dpi the scale is 1, so the rows expect the unscaled frame: origin (10,10), size
    // 1360x840. At 120 dpi the scale is 1.25: 10 becomes 12.5 and truncates to 12, 1360 becomes
    // 1700 and 840 becomes 1050. At 72 dpi the scale is 0.75, giving 7, 1020 and 630. A dpi of 0
    // must behave exactly like 96.
    void windowFrameFollowsTheMonitorsDpi_data() {
        QTest::addColumn<unsigned>("dpi");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("96 dpi is one pixel per unit") << 96u << 10 << 10 << 1360 << 840;
        QTest::newRow("120 dpi truncates 12.5 to 12") << 120u << 12 << 12 << 1700 << 1050;
        QTest::newRow("144 dpi") << 144u << 15 << 15 << 2040 << 1260;
        QTest::newRow("192 dpi doubles") << 192u << 20 << 20 << 2720 << 1680;
        QTest::newRow("a monitor without a dpi counts as 96") << 0u << 10 << 10 << 1360 << 840;
        QTest::newRow("72 dpi shrinks, truncating") << 72u << 7 << 7 << 1020 << 630;
    }
    void windowFrameFollowsTheMonitorsDpi() {
        QFETCH(unsigned, dpi);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, width);
        QFETCH(int, height);
        // scaleForDpi and scaledFrame are tested together, the same way the runner places its
        // window.
        const PixelFrame frame = scaledFrame(windowOrigin, windowSize, scaleForDpi(dpi));
        QCOMPARE(frame.x, x);
        QCOMPARE(frame.y, y);
        QCOMPARE(frame.width, width);
        QCOMPARE(frame.height, height);
    }

    // Every invalid row expects no value at all, so its utf8 column stays empty and is never read.
    // Each valid surrogate pair becomes four bytes, and the pair DBFF DFFF is the highest one
    // UTF-16 can form.
    void argumentsBecomeUtf8_data() {
        QTest::addColumn<std::u16string>("argument");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QByteArray>("utf8");
        QTest::newRow("ascii") << std::u16string(u"--flag") << true << QByteArray("--flag");
        QTest::newRow("empty") << std::u16string() << true << QByteArray();
        QTest::newRow("two-byte letters") << std::u16string(u"Gr\u00fc\u00dfe") << true
                                          << QByteArray("Gr\xc3\xbc\xc3\x9f"
                                                        "e");
        QTest::newRow("three-byte letters") << std::u16string(u"\u30c7\u30fc\u30bf") << true
                                            << QByteArray("\xe3\x83\x87\xe3\x83\xbc\xe3\x82\xbf");
        QTest::newRow("a surrogate pair")
            << units({0xD83D, 0xDE80}) << true << QByteArray("\xf0\x9f\x9a\x80");
        QTest::newRow("the last code point")
            << units({0xDBFF, 0xDFFF}) << true << QByteArray("\xf4\x8f\xbf\xbf");
        QTest::newRow("a lone high surrogate at the end")
            << units({u'a', 0xD83D}) << false << QByteArray();
        QTest::newRow("a high surrogate before a letter")
            << units({0xD83D, u'a'}) << false << QByteArray();
        QTest::newRow("a lone low surrogate")
            << units({u'a', 0xDE80, u'b'}) << false << QByteArray();
        QTest::newRow("a pair in the wrong order")
            << units({0xDE80, 0xD83D}) << false << QByteArray();
        QTest::newRow("two high surrogates")
            << units({0xD83D, 0xD83D, 0xDE80}) << false << QByteArray();
    }
    void argumentsBecomeUtf8() {
        QFETCH(std::u16string, argument);
        QFETCH(bool, valid);
        QFETCH(QByteArray, utf8);
        const std::optional<std::string> converted = utf8FromUtf16(argument);
        QCOMPARE(converted.has_value(), valid);
        // The bytes are compared only for valid rows, because dereferencing an empty optional
        // would be undefined.
        if (valid)
            QCOMPARE(bytes(*converted), utf8);
    }

    void conversionReadsAtMostTheLimit() {
        const std::u16string longest(argumentUnitLimit, u'x');
        // Each 'x' is one UTF-8 byte, so if the extra "yz" were read the size would exceed
        // argumentUnitLimit; an exact match shows the input is cut at the limit.
        QCOMPARE(utf8FromUtf16(longest + u"yz")->size(), argumentUnitLimit);
        // A pair cut in two by the limit leaves a lone surrogate.
        std::u16string cut(argumentUnitLimit - 1, u'x');
        cut += units({0xD83D, 0xDE80});
        QVERIFY(!utf8FromUtf16(cut).has_value());
        // The second argument is an explicit unit count, so only the first three units of "abcdef"
        // are converted.
        QCOMPARE(utf8FromUtf16(u"abcdef", 3).value(), std::string("abc"));
    }

    void invalidArgumentBecomesEmptyInItsPlace() {
        const std::vector<std::u16string> commandLine{u"C:\\Vesk\\vesk_studio.exe", u"first",
                                                      units({u'b', 0xDC00}), u"\u00e9"};
        // The first entry is the program path and is dropped. The invalid third entry still yields
        // an element, an empty string, so later arguments keep their positions: four entries
        // become three arguments.
        const std::vector<std::string> arguments = argumentsAfterProgram(commandLine);
        QCOMPARE(arguments.size(), std::size_t(3));
        QCOMPARE(arguments[0], std::string("first"));
        QCOMPARE(arguments[1], std::string());
        QCOMPARE(arguments[2], std::string("\xc3\xa9"));
        // A command line that holds only the program, or nothing at all, gives no arguments rather
        // than failing.
        QVERIFY(argumentsAfterProgram({u"vesk_studio.exe"}).empty());
        QVERIFY(argumentsAfterProgram({}).empty());
    }

    // A process that is already attached to a console always uses its parent's console, and the
    // debugger is never asked about. Only without a console is the debugger consulted: under a
    // debugger the process opens its own console, otherwise it gets none.
    void consoleDecision_data() {
        QTest::addColumn<bool>("attached");
        QTest::addColumn<bool>("debugger");
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("debuggerAsked");
        QTest::newRow("started from a console")
            << true << false << int(ConsoleChoice::ParentConsole) << false;
        QTest::newRow("started from a console under a debugger")
            << true << true << int(ConsoleChoice::ParentConsole) << false;
        QTest::newRow("no console, under a debugger")
            << false << true << int(ConsoleChoice::OwnConsole) << true;
        QTest::newRow("no console, no debugger")
            << false << false << int(ConsoleChoice::NoConsole) << true;
    }
    void consoleDecision() {
        QFETCH(bool, attached);
        QFETCH(bool, debugger);
        QFETCH(int, choice);
        QFETCH(bool, debuggerAsked);
        bool asked = false;
        // The flag records whether chooseConsole called the query, so the test checks that the
        // debugger is asked only when its answer matters.
        const ConsoleChoice chosen = chooseConsole(attached, [&] {
            asked = true;
            return debugger;
        });
        QCOMPARE(int(chosen), choice);
        QCOMPARE(asked, debuggerAsked);
    }

    void failedReopenFallsBackToStandardOutput() {
        // When reopening succeeds nothing more is needed; when it fails the repair falls back to
        // duplicating standard output.
        QCOMPARE(repairAfterReopen(true), StreamRepair::Reopened);
        QCOMPARE(repairAfterReopen(false), StreamRepair::DuplicateStandardOutput);
    }
};

// Runs without a QGuiApplication, since nothing here touches windows or the display.
QTEST_GUILESS_MAIN(RunnerLogicTest)
#include "runner_logic_test.moc"
