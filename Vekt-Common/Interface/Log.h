#pragma once
// The engine log: the most recent lines of text kept in a ring of fixed size, every change
// forwarded to the attached output streams (CLogStream).
//
// The ring holds maxLines complete lines besides the line being written; older lines drop out.
// Lines are numbered from 0 since the log was built. Operations throw CFatalException on misuse
// and leave the log as it was, except Warn, whose line is logged before it raises an error.

#include <cstdarg>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vekt {

class CLogStream;

class CLog {
public:
    // maxLines ≥ 1 lines kept; lineLength ≥ 1 characters reserved per line (a line may grow longer)
    // and the unit of Printf's limit; warnings of level ≤ warningLevel (≥ 0) are errors.
    CLog(int maxLines, int lineLength, int warningLevel);
    // Flushes, then detaches every stream still attached.
    ~CLog();
    CLog(const CLog&) = delete;
    CLog& operator=(const CLog&) = delete;

    // Appends text, starting a new line at every '\n'.
    void Print(const char* text);
    // Formats like printf, at most maxLines × lineLength characters (longer output is cut), then prints.
    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Logs "Warning level <level>: <message>"; a level at or below the warning level then flushes
    // and throws "Warning as error".
    void Warn(int level, const char* message);
    // Ends the current line; the oldest kept line drops out when the ring is full.
    void NewLine();
    // Flushes every attached stream.
    void Flush();
    // Appends count characters of text to the current line and writes them to every stream
    // (streams are called even for count 0).
    void Append(const char* text, int count);

    // Complete lines kept, at most maxLines.
    int NumLines() const;
    // The number, counted from 0 since construction, of kept line index (0 = oldest).
    int LineNumberAt(int index) const;
    // Text and length of kept line index (0 = oldest, below NumLines()).
    const char* Line(int index) const;
    int LineLength(int index) const;
    // The line being written and the number of lines ended since construction.
    const char* CurrentLine() const { return lines_[currentLine_].c_str(); }
    int TotalLines() const { return totalLines_; }

    // Streams are held in address order, each once; the log does not own them. Attaching takes a
    // stream from the log it was on; detaching a stream this log does not hold does nothing.
    void AttachStream(CLogStream* stream);
    void DetachStream(CLogStream* stream);

    // Streaming into the log is accepted anywhere in the engine but records nothing.
    template <class T>
    CLog& operator<<(const T&) {
        return *this;
    }

private:
    void PrintFormatted(const char* format, va_list arguments);
    int RingIndex(int index) const;
    int NextRingIndex(int index) const { return index == maxLines_ ? 0 : index + 1; }
    // Calls visit on every stream; a stream may attach or detach streams while it is called.
    template <class Visit>
    void ForEachStream(Visit visit);

    std::vector<std::string> lines_;
    int maxLines_;
    int lineLength_;
    int firstLine_ = 0;
    int currentLine_ = 0;
    int totalLines_ = 0;
    int warningLevel_;
    std::unique_ptr<char[]> formatBuffer_;
    std::size_t formatBufferSize_ = 0;
    std::set<CLogStream*> streams_;
};

// The engine's log: 256 lines of 80 characters, warning level 0, no stream attached. It is
// usable from any static initialiser or destructor of a source file that includes this header:
// each such file holds an SEngineLogUser, so the log is built before the first and destroyed
// after the last of them (the way the standard streams stay usable).
extern CLog& gLog;

struct SEngineLogUser {
    SEngineLogUser();
    ~SEngineLogUser();
    SEngineLogUser(const SEngineLogUser&) = delete;
    SEngineLogUser& operator=(const SEngineLogUser&) = delete;
};
static const SEngineLogUser engineLogUser;

}  // namespace vekt
