#pragma once
// How the logic thread is scheduled while it samples. Ordinarily nothing
// changes; with --realtime the thread runs in the kernel's real-time class on
// a CPU of its own for as long as a capture runs (see realtime_scheduling.h).

namespace korvalen {

class CaptureScheduling {
public:
    virtual ~CaptureScheduling() = default;
    // Called on the logic thread right before a capture's first sample and
    // after its last; a failure to change the scheduling is never an error of
    // the capture.
    virtual void enterCapture() = 0;
    virtual void leaveCapture() = 0;
};

// Leaves the scheduling as it is.
[[nodiscard]] CaptureScheduling& ordinaryScheduling();

// The scheduling of a capture for as long as it is in scope.
class CaptureScope {
public:
    explicit CaptureScope(CaptureScheduling& scheduling) : scheduling_(scheduling) {
        scheduling_.enterCapture();
    }
    ~CaptureScope() { scheduling_.leaveCapture(); }
    CaptureScope(const CaptureScope&) = delete;
    CaptureScope& operator=(const CaptureScope&) = delete;

private:
    CaptureScheduling& scheduling_;
};

}  // namespace korvalen
