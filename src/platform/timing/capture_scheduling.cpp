/*
 * Supplies a scheduling whose enter and leave do nothing, as one static object that callers must
 * not delete.
 */
#include "platform/timing/capture_scheduling.h"

namespace korvalen {

namespace {

class OrdinaryScheduling final : public CaptureScheduling {
public:
    void enterCapture() override {}
    void leaveCapture() override {}
};

}  // namespace

CaptureScheduling& ordinaryScheduling() {
    static OrdinaryScheduling ordinary;
    return ordinary;
}

}  // namespace korvalen
