#include "Vekt-Common/Interface/LogStream.h"

#include "Vekt-Common/Interface/Exceptions.h"

namespace vekt {

CLogStream::CLogStream(CLog* log) {
    VEKT_GUARD("vekt::CLogStream::CLogStream", [&] { SetLog(log); });
}

CLogStream::~CLogStream() { RemoveLog(); }

void CLogStream::SetLog(CLog* log) {
    VEKT_GUARD("vekt::CLogStream::SetLog", [&] {
        // A stream follows one log: attaching leaves the one it was on.
        if (log == nullptr)
            RemoveLog();
        else
            log->AttachStream(this);
    });
}

void CLogStream::RemoveLog() {
    VEKT_GUARD("vekt::CLogStream::RemoveLog", [&] {
        if (log_ != nullptr) log_->DetachStream(this);
    });
}

}  // namespace vekt
