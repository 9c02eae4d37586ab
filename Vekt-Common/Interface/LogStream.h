#pragma once
// An output attached to one engine log: the log calls it for every change of its text.

#include "Vekt-Common/Interface/Log.h"

namespace vekt {

class CLogStream {
public:
    // Attaches to log unless it is null.
    explicit CLogStream(CLog* log);
    // Detaches from its log.
    virtual ~CLogStream();
    CLogStream(const CLogStream&) = delete;
    CLogStream& operator=(const CLogStream&) = delete;

    // count characters of text were appended to the log's current line (count may be 0).
    virtual void Write(const char* text, int count) = 0;
    // The log began a new line.
    virtual void NewLine() = 0;
    // The log was flushed.
    virtual void Flush() = 0;

    // Attaches to log, leaving any other log first; null acts as RemoveLog.
    void SetLog(CLog* log);
    // Detaches from the log, if attached.
    void RemoveLog();
    // The log attached to, or null; a log being destroyed detaches its streams.
    CLog* GetLog() const { return log_; }

private:
    friend class CLog;
    CLog* log_ = nullptr;
};

}  // namespace vekt
