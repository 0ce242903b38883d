#pragma once
// A capture loop's working copy of ProgramState::captureIndex. The field is
// single precision, but every value a capture gives it is a whole number
// below 2^24, so counting in an integer is exact and gives the same values;
// it keeps the index out of a chain of float-register moves that costs the
// loop several nanoseconds per sample. The field receives the copy however
// the loop is left, so an error raised mid-capture finds the index where it
// stood.

namespace korvalen::detail {

class WorkingIndex {
public:
    explicit WorkingIndex(float& field) : value(static_cast<int>(field)), field_(field) {}
    ~WorkingIndex() { field_ = static_cast<float>(value); }
    WorkingIndex(const WorkingIndex&) = delete;
    WorkingIndex& operator=(const WorkingIndex&) = delete;

    int value;

private:
    float& field_;
};

}  // namespace korvalen::detail
