#pragma once
// A capture loop's working copy of ProgramState::captureIndex. The loop
// counts on the copy, which the compiler keeps in a register across the
// opaque calls of a pass, and the field receives the copy however the loop is
// left, so an error raised mid-capture finds the index where it stood.

namespace korvalen::detail {

class WorkingIndex {
public:
    explicit WorkingIndex(float& field) : value(field), field_(field) {}
    ~WorkingIndex() { field_ = value; }
    WorkingIndex(const WorkingIndex&) = delete;
    WorkingIndex& operator=(const WorkingIndex&) = delete;

    float value;

private:
    float& field_;
};

}  // namespace korvalen::detail
