#include "Vekt-Common/Interface/Log.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>

#include "Vekt-Common/Interface/Exceptions.h"
#include "Vekt-Common/Interface/LogStream.h"

namespace vekt {

CLog::CLog(int maxLines, int lineLength, int warningLevel)
    : maxLines_(maxLines), lineLength_(lineLength), warningLevel_(warningLevel) {
    VEKT_GUARD("vekt::CLog::CLog", [&] {
        if (maxLines < 1) VEKT_FATAL("Invalid maximum number of lines");
        if (lineLength < 1) VEKT_FATAL("Invalid line length");
        if (warningLevel < 0) VEKT_FATAL("Invalid warning level");
        try {
            lines_.resize(static_cast<std::size_t>(maxLines) + 1);
            for (std::string& line : lines_) line.reserve(static_cast<std::size_t>(lineLength_));
        } catch (const std::bad_alloc&) {
            VEKT_FATAL("Cannot reserve memory for log text");
        } catch (const std::length_error&) {
            VEKT_FATAL("Cannot reserve memory for log text");
        }
        formatBufferSize_ = static_cast<std::size_t>(maxLines_) * static_cast<std::size_t>(lineLength_) + 1;
        formatBuffer_.reset(new (std::nothrow) char[formatBufferSize_]);
        if (!formatBuffer_) VEKT_FATAL("Cannot reserve memory for format string");
        formatBuffer_[0] = '\0';
    });
}

CLog::~CLog() {
    // A destructor cannot report a stream's failure to flush; the streams are detached regardless.
    try {
        Flush();
    } catch (...) {
    }
    for (CLogStream* stream : streams_) {
        if (stream->log_ == this) stream->log_ = nullptr;
    }
}

template <class Visit>
void CLog::ForEachStream(Visit visit) {
    // Continuing after the stream just called, rather than from an iterator, survives a stream
    // that detaches itself or another stream from inside its own call.
    for (auto next = streams_.begin(); next != streams_.end();) {
        CLogStream* stream = *next;
        visit(*stream);
        next = streams_.upper_bound(stream);
    }
}

void CLog::Print(const char* text) {
    VEKT_GUARD("vekt::CLog::Print", [&] {
        if (text == nullptr) VEKT_FATAL("Null text");
        while (const char* newLine = std::strchr(text, '\n')) {
            Append(text, static_cast<int>(newLine - text));
            NewLine();
            text = newLine + 1;
        }
        Append(text, static_cast<int>(std::strlen(text)));
    });
}

void CLog::Printf(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    try {
        VEKT_GUARD("vekt::CLog::Printf", [&] { PrintFormatted(format, arguments); });
    } catch (...) {
        va_end(arguments);
        throw;
    }
    va_end(arguments);
}

void CLog::PrintFormatted(const char* format, va_list arguments) {
    if (format == nullptr) VEKT_FATAL("Null text");
    // Output beyond the buffer is cut; a formatting error logs nothing rather than stale text.
    if (std::vsnprintf(formatBuffer_.get(), formatBufferSize_, format, arguments) < 0) formatBuffer_[0] = '\0';
    Print(formatBuffer_.get());
}

void CLog::Warn(int level, const char* message) {
    VEKT_GUARD("vekt::CLog::Warn", [&] {
        if (level < 0) VEKT_FATAL("Invalid warning level");
        if (message == nullptr) VEKT_FATAL("Null text");
        Printf("Warning level %d: %s\n", level, message);
        if (warningLevel_ >= level) {
            Flush();
            VEKT_FATAL("Warning as error");
        }
    });
}

void CLog::NewLine() {
    VEKT_GUARD("vekt::CLog::NewLine", [&] {
        // The count wraps rather than overflowing after 2^31 lines.
        totalLines_ = static_cast<int>(static_cast<unsigned>(totalLines_) + 1u);
        currentLine_ = NextRingIndex(currentLine_);
        if (currentLine_ == firstLine_) firstLine_ = NextRingIndex(firstLine_);
        lines_[currentLine_].clear();
        ForEachStream([](CLogStream& stream) { stream.NewLine(); });
    });
}

void CLog::Flush() {
    VEKT_GUARD("vekt::CLog::Flush", [&] { ForEachStream([](CLogStream& stream) { stream.Flush(); }); });
}

void CLog::Append(const char* text, int count) {
    VEKT_GUARD("vekt::CLog::Append", [&] {
        if (text == nullptr) VEKT_FATAL("Null text");
        if (count < 0) VEKT_FATAL("Invalid number of characters");
        lines_[currentLine_].append(text, static_cast<std::size_t>(count));
        ForEachStream([&](CLogStream& stream) { stream.Write(text, count); });
    });
}

int CLog::NumLines() const {
    const int lines = currentLine_ - firstLine_;
    return lines < 0 ? lines + maxLines_ + 1 : lines;
}

int CLog::RingIndex(int index) const {
    if (index < 0 || index >= NumLines()) VEKT_FATAL("Invalid line number");
    const int ringIndex = firstLine_ + index;
    return ringIndex > maxLines_ ? ringIndex - (maxLines_ + 1) : ringIndex;
}

int CLog::LineNumberAt(int index) const {
    return VEKT_GUARD("vekt::CLog::LineNumberAt", [&] {
        RingIndex(index);
        return static_cast<int>(static_cast<unsigned>(totalLines_) - static_cast<unsigned>(NumLines()) +
                                static_cast<unsigned>(index));
    });
}

const char* CLog::Line(int index) const {
    return VEKT_GUARD("vekt::CLog::Line", [&] { return lines_[RingIndex(index)].c_str(); });
}

int CLog::LineLength(int index) const {
    return VEKT_GUARD("vekt::CLog::LineLength",
                      [&] { return static_cast<int>(lines_[RingIndex(index)].size()); });
}

// A stream is in a log's set exactly when its own record names that log, whichever side asks:
// a stream that forgot its log could not detach when destroyed, and a log that forgot a stream
// would be called on by a stream already gone.
void CLog::AttachStream(CLogStream* stream) {
    VEKT_GUARD("vekt::CLog::AttachStream", [&] {
        if (stream == nullptr) return;
        if (stream->log_ != nullptr && stream->log_ != this) stream->log_->streams_.erase(stream);
        stream->log_ = this;
        streams_.insert(stream);
    });
}

void CLog::DetachStream(CLogStream* stream) {
    VEKT_GUARD("vekt::CLog::DetachStream", [&] {
        if (stream == nullptr || stream->log_ != this) return;
        streams_.erase(stream);
        stream->log_ = nullptr;
    });
}

namespace {

// Constant-initialised room for the engine log: the storage and the reference to it exist before
// any dynamic initialiser runs, and the log inside is built by the first SEngineLogUser.
union UEngineLogStorage {
    constexpr UEngineLogStorage() : unused() {}
    ~UEngineLogStorage() {}
    char unused;
    CLog log;
};
constinit UEngineLogStorage engineLogStorage;
constinit int engineLogUsers = 0;

}  // namespace

constinit CLog& gLog = engineLogStorage.log;

SEngineLogUser::SEngineLogUser() {
    if (engineLogUsers++ == 0) new (&engineLogStorage.log) CLog(256, 80, 0);
}

SEngineLogUser::~SEngineLogUser() {
    if (--engineLogUsers == 0) engineLogStorage.log.~CLog();
}

}  // namespace vekt
