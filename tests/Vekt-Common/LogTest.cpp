#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ExpectThrows.h"
#include "Vekt-Common/Interface/Log.h"
#include "Vekt-Common/Interface/LogStream.h"

using testing_support::CatchFatal;
using vekt::CFatalException;
using vekt::CLog;

namespace {

// Writes to the engine log before main runs, as other engine statics may.
struct SEarlyWriter {
    SEarlyWriter() { vekt::gLog.Print("written by a static initialiser\n"); }
    ~SEarlyWriter() { vekt::gLog.Print("written at exit\n"); }
} earlyWriter;

// Records every call the log makes, as "W:<text>", "N" and "F", into a list it may share.
class CRecordingStream : public vekt::CLogStream {
public:
    explicit CRecordingStream(CLog* log, std::vector<std::string>* events = nullptr, std::string name = "")
        : CLogStream(log), events_(events ? events : &ownEvents_), name_(std::move(name)) {}

    void Write(const char* text, int count) override { Record("W:" + std::string(text, count)); }
    void NewLine() override { Record("N"); }
    void Flush() override { Record("F"); }

    const std::vector<std::string>& Events() const { return *events_; }

private:
    void Record(const std::string& event) { events_->push_back(name_ + event); }

    std::vector<std::string> ownEvents_;
    std::vector<std::string>* events_;
    std::string name_;
};

std::vector<std::string> KeptLines(const CLog& log) {
    std::vector<std::string> lines;
    for (int index = 0; index < log.NumLines(); ++index) lines.emplace_back(log.Line(index));
    return lines;
}

// Everything observable about a log, for checking that a failure changed nothing.
struct SLogState {
    std::vector<std::string> kept;
    std::string current;
    int total;
    bool operator==(const SLogState&) const = default;
};
SLogState StateOf(const CLog& log) { return {KeptLines(log), log.CurrentLine(), log.TotalLines()}; }

}  // namespace

TEST(Log, RingKeepsTheNewestCompleteLines) {
    struct Case {
        int maxLines;
        int lineLength;
        const char* text;
        std::vector<std::string> kept;
        const char* current;
        int total;
    };
    const Case cases[] = {
        {2, 80, "a\nb\nc\nd", {"b", "c"}, "d", 3},
        {2, 80, "a\nb\n", {"a", "b"}, "", 2},
        {3, 80, "", {}, "", 0},
        {1, 80, "one\ntwo\nthree", {"two"}, "three", 2},
        {3, 80, "1\n2\n3\n4\n5\n6\n7\n", {"5", "6", "7"}, "", 7},
        {2, 80, "ab\n\ncd", {"ab", ""}, "cd", 2},
        {2, 2, "longer than a line\nx", {"longer than a line"}, "x", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CLog log(c.maxLines, c.lineLength, 0);
        log.Print(c.text);
        EXPECT_EQ(KeptLines(log), c.kept);
        EXPECT_STREQ(log.CurrentLine(), c.current);
        EXPECT_EQ(log.TotalLines(), c.total);
        for (int index = 0; index < log.NumLines(); ++index) {
            EXPECT_EQ(log.LineNumberAt(index), c.total - log.NumLines() + index);
            EXPECT_EQ(log.LineLength(index), static_cast<int>(c.kept[index].size()));
        }
    }
}

TEST(Log, PrintingInPiecesMatchesPrintingAtOnce) {
    CLog log(2, 80, 0);
    log.Print("a\nb");
    log.Print("");
    log.Print("c\nd");
    log.NewLine();
    EXPECT_EQ(KeptLines(log), (std::vector<std::string>{"bc", "d"}));
    EXPECT_EQ(log.LineNumberAt(0), 1);
    EXPECT_EQ(log.TotalLines(), 3);
}

TEST(Log, RejectsInvalidConstruction) {
    struct Case {
        int maxLines;
        int lineLength;
        int warningLevel;
        const char* message;
    };
    const Case cases[] = {
        {0, 80, 0, "Invalid maximum number of lines"},
        {-3, 80, 0, "Invalid maximum number of lines"},
        {1, 0, 0, "Invalid line length"},
        {1, 1, -1, "Invalid warning level"},
    };
    for (const Case& c : cases) {
        const CFatalException fatal = CatchFatal([&] { CLog log(c.maxLines, c.lineLength, c.warningLevel); });
        EXPECT_EQ(fatal.Message(), c.message);
        EXPECT_EQ(fatal.CallStack(), "vekt::CLog::CLog <- ");
        EXPECT_EQ(fatal.File(), "Vekt-Common/Log.cpp");
        EXPECT_GT(fatal.Line(), 0);
    }
}

TEST(Log, LineAccessBeyondTheKeptLinesFails) {
    CLog log(2, 80, 0);
    log.Print("a\nb\nc");
    const SLogState before = StateOf(log);
    const int past = log.NumLines();
    EXPECT_EQ(CatchFatal([&] { log.Line(past); }).CallStack(), "vekt::CLog::Line <- ");
    EXPECT_EQ(CatchFatal([&] { log.LineLength(past); }).CallStack(), "vekt::CLog::LineLength <- ");
    EXPECT_EQ(CatchFatal([&] { log.LineNumberAt(past); }).CallStack(), "vekt::CLog::LineNumberAt <- ");
    EXPECT_FATAL(log.Line(past), "Invalid line number");
    EXPECT_FATAL(log.LineLength(past), "Invalid line number");
    EXPECT_FATAL(log.LineNumberAt(past), "Invalid line number");
    EXPECT_FATAL(log.Line(-1), "Invalid line number");
    EXPECT_EQ(StateOf(log), before);

    CLog empty(3, 80, 0);
    EXPECT_FATAL(empty.Line(0), "Invalid line number");
}

TEST(Log, RejectsNullTextAndNegativeCountsWithoutChange) {
    CLog log(2, 80, 0);
    CRecordingStream stream(&log);
    log.Print("a\nb");
    const SLogState before = StateOf(log);
    const std::size_t eventsBefore = stream.Events().size();

    const CFatalException nullText = CatchFatal([&] { log.Append(nullptr, 0); });
    EXPECT_EQ(nullText.Message(), "Null text");
    EXPECT_EQ(nullText.CallStack(), "vekt::CLog::Append <- ");
    const CFatalException negative = CatchFatal([&] { log.Append("abc", -1); });
    EXPECT_EQ(negative.Message(), "Invalid number of characters");
    EXPECT_EQ(negative.CallStack(), "vekt::CLog::Append <- ");
    EXPECT_FATAL(log.Print(nullptr), "Null text");
    EXPECT_FATAL(log.Printf(nullptr), "Null text");
    EXPECT_FATAL(log.Warn(2, nullptr), "Null text");

    EXPECT_EQ(StateOf(log), before);
    EXPECT_EQ(stream.Events().size(), eventsBefore);
}

TEST(Log, WarnLogsTheLineAndFailsAtOrBelowTheWarningLevel) {
    struct Case {
        int warningLevel;
        int level;
        bool fails;
    };
    const Case cases[] = {{0, 2, false}, {2, 2, true}, {2, 3, false}, {2, 1, true}, {0, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "warning level " << c.warningLevel << ", level " << c.level);
        CLog log(4, 80, c.warningLevel);
        CRecordingStream stream(&log);
        const std::string line = "Warning level " + std::to_string(c.level) + ": disk on fire";
        if (c.fails) {
            const CFatalException fatal = CatchFatal([&] { log.Warn(c.level, "disk on fire"); });
            EXPECT_EQ(fatal.Message(), "Warning as error");
            EXPECT_EQ(fatal.CallStack(), "vekt::CLog::Warn <- ");
            EXPECT_EQ(stream.Events().back(), "F");
        } else {
            log.Warn(c.level, "disk on fire");
            EXPECT_EQ(std::count(stream.Events().begin(), stream.Events().end(), "F"), 0);
        }
        EXPECT_EQ(KeptLines(log), std::vector<std::string>{line});
        EXPECT_STREQ(log.CurrentLine(), "");
    }
}

TEST(Log, NegativeWarningLevelLogsNothing) {
    CLog log(4, 80, 0);
    const CFatalException fatal = CatchFatal([&] { log.Warn(-1, "message"); });
    EXPECT_EQ(fatal.Message(), "Invalid warning level");
    EXPECT_EQ(fatal.CallStack(), "vekt::CLog::Warn <- ");
    EXPECT_EQ(log.NumLines(), 0);
    EXPECT_STREQ(log.CurrentLine(), "");
}

TEST(Log, PrintfFormatsAndCutsAtTheBufferSize) {
    CLog log(2, 3, 0);  // room for 2 × 3 characters
    log.Printf("%d-%s", 12, "ab");
    EXPECT_STREQ(log.CurrentLine(), "12-ab");
    log.NewLine();
    log.Printf("%s\n", "abcdefghij");  // the newline is cut off with the rest
    EXPECT_STREQ(log.CurrentLine(), "abcdef");
    log.NewLine();
    log.Printf("%s", "x\nyz\n0123456789");
    EXPECT_EQ(KeptLines(log), (std::vector<std::string>{"x", "yz"}));
    EXPECT_STREQ(log.CurrentLine(), "0");
}

TEST(Log, StreamsSeeEveryChangeInOrder) {
    CLog log(2, 80, 0);
    CRecordingStream stream(&log);
    log.Print("ab\ncd");
    log.Append("xyz", 0);
    log.Append("xyz", 2);
    log.Flush();
    EXPECT_EQ(stream.Events(),
              (std::vector<std::string>{"W:ab", "N", "W:cd", "W:", "W:xy", "F"}));
    EXPECT_STREQ(log.CurrentLine(), "cdxy");
}

TEST(Log, StreamsAreCalledOnceEachInAddressOrder) {
    CLog log(2, 80, 0);
    std::vector<std::string> events;
    CRecordingStream first(nullptr, &events, "1");
    CRecordingStream second(nullptr, &events, "2");
    first.SetLog(&log);
    second.SetLog(&log);
    log.AttachStream(&first);
    first.SetLog(&log);
    log.NewLine();
    const bool firstIsLower = std::less<vekt::CLogStream*>()(&first, &second);
    EXPECT_EQ(events, (std::vector<std::string>{firstIsLower ? "1N" : "2N", firstIsLower ? "2N" : "1N"}));
}

TEST(Log, StreamingRecordsNothing) {
    CLog log(2, 80, 0);
    CRecordingStream stream(&log);
    CLog& result = log << 42 << "text\n" << 1.5 << std::string("more");
    EXPECT_EQ(&result, &log);
    EXPECT_EQ(StateOf(log), (SLogState{{}, "", 0}));
    EXPECT_TRUE(stream.Events().empty());
}

TEST(LogStream, DetachesWhenEitherSideIsDestroyed) {
    auto log = std::make_unique<CLog>(2, 80, 0);
    std::vector<std::string> events;
    auto leaving = std::make_unique<CRecordingStream>(log.get(), &events, "L");
    CRecordingStream staying(log.get(), &events, "S");
    leaving.reset();  // a stream still called after this would crash the test
    log->Print("a");
    EXPECT_EQ(events, std::vector<std::string>{"SW:a"});

    log.reset();
    EXPECT_EQ(events.back(), "SF");  // the log flushes its streams before it goes
    EXPECT_EQ(staying.GetLog(), nullptr);
}

TEST(LogStream, FollowsOneLogAtATime) {
    CLog first(2, 80, 0);
    CLog second(2, 80, 0);
    CRecordingStream stream(&first);
    EXPECT_EQ(stream.GetLog(), &first);
    stream.SetLog(&second);
    first.Print("ignored");
    second.Print("seen");
    EXPECT_EQ(stream.Events(), std::vector<std::string>{"W:seen"});
    stream.SetLog(nullptr);
    second.Print("ignored");
    EXPECT_EQ(stream.GetLog(), nullptr);
    EXPECT_EQ(stream.Events().size(), 1u);
}

TEST(LogStream, LogAndStreamAgreeWhicheverSideAttachesOrDetaches) {
    // Each sequence ends by destroying what is left in the order that would touch freed memory
    // if either side still recorded the other.
    {
        auto log = std::make_unique<CLog>(2, 80, 0);
        auto stream = std::make_unique<CRecordingStream>(log.get());
        log->DetachStream(stream.get());
        EXPECT_EQ(stream->GetLog(), nullptr);
        log->Print("unseen");
        EXPECT_TRUE(stream->Events().empty());
        log.reset();
        stream.reset();
    }
    {
        CLog log(2, 80, 0);
        auto stream = std::make_unique<CRecordingStream>(nullptr);
        log.AttachStream(stream.get());
        EXPECT_EQ(stream->GetLog(), &log);
        log.Print("seen");
        EXPECT_EQ(stream->Events(), std::vector<std::string>{"W:seen"});
        stream.reset();
        log.Print("after");
    }
    {
        CLog first(2, 80, 0);
        CLog second(2, 80, 0);
        auto stream = std::make_unique<CRecordingStream>(&first);
        second.AttachStream(stream.get());
        EXPECT_EQ(stream->GetLog(), &second);
        first.Print("unseen");
        second.Print("seen");
        EXPECT_EQ(stream->Events(), std::vector<std::string>{"W:seen"});
        first.DetachStream(stream.get());  // not first's to detach
        EXPECT_EQ(stream->GetLog(), &second);
        stream.reset();
        first.Print("after");
        second.Print("after");
    }
}

TEST(LogStream, MayDetachItselfWhileCalled) {
    class CLeavingStream : public CRecordingStream {
    public:
        using CRecordingStream::CRecordingStream;
        void Write(const char* text, int count) override {
            CRecordingStream::Write(text, count);
            RemoveLog();
        }
    };
    CLog log(2, 80, 0);
    std::vector<std::string> events;
    CLeavingStream first(&log, &events, "1");
    CLeavingStream second(&log, &events, "2");
    log.Print("a");
    log.Print("b");
    std::sort(events.begin(), events.end());
    EXPECT_EQ(events, (std::vector<std::string>{"1W:a", "2W:a"}));
}

TEST(EngineLog, IsReadyForStaticInitialisersAndTreatsOnlyLevelZeroAsError) {
    const std::vector<std::string> kept = KeptLines(vekt::gLog);
    EXPECT_NE(std::find(kept.begin(), kept.end(), "written by a static initialiser"), kept.end());

    vekt::gLog.Warn(1, "only logged");
    EXPECT_EQ(KeptLines(vekt::gLog).back(), "Warning level 1: only logged");
    EXPECT_FATAL(vekt::gLog.Warn(0, "an error"), "Warning as error");
}

TEST(EngineLog, KeepsTwoHundredFiftySixLines) {
    for (int line = 0; line < 300; ++line) vekt::gLog.Printf("line %d\n", line);
    EXPECT_EQ(vekt::gLog.NumLines(), 256);
    EXPECT_STREQ(vekt::gLog.Line(0), "line 44");
    EXPECT_EQ(vekt::gLog.LineNumberAt(255), vekt::gLog.TotalLines() - 1);
}
