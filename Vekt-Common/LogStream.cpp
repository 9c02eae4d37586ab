#include "Vekt-Common/Interface/LogStream.h"

#include "Vekt-Common/Interface/Exceptions.h"

namespace vekt {

CLogStream::CLogStream(CLog* log) {
    VEKT_GUARD("vekt::CLogStream::CLogStream", [&] { SetLog(log); });
}

CLogStream::~CLogStream() { RemoveLog(); }

void CLogStream::SetLog(CLog* log) {
    VEKT_GUARD("vekt::CLogStream::SetLog", [&] {
        // A stream follows one log: the one it leaves must not keep calling it.
        if (log != log_) RemoveLog();
        if (log == nullptr) return;
        log_ = log;
        log->AttachStream(this);
    });
}

void CLogStream::RemoveLog() {
    VEKT_GUARD("vekt::CLogStream::RemoveLog", [&] {
        if (log_ == nullptr) return;
        log_->DetachStream(this);
        log_ = nullptr;
    });
}

}  // namespace vekt
