#pragma once
// The error numbers a run reports in its error box, by name: the numbers themselves are what the
// box shows and what the user reports, so they stay as they are.
#include <stdexcept>
#include <string>

namespace core {

enum class RunError : int {
    IllegalCall = 5,     // a step the run cannot take (a failed ready-made expansion)
    Overflow = 6,        // a number of a file past its field
    OutOfMemory = 7,
    Subscript = 9,       // a table or box outside its bounds (a damaged quadro, a level past 40)
    TypeMismatch = 13,   // an item of a file that is no whole number
    FileNotFound = 53,
    DiskFull = 61,
};

// What a run throws to end with one of those numbers.
class RunFailure : public std::runtime_error {
public:
    explicit RunFailure(RunError error) : std::runtime_error(std::to_string(static_cast<int>(error))), error_(error) {}
    RunError error() const { return error_; }
private:
    RunError error_;
};

// A column the tables cannot judge (a recovery on a level past 40, a sum past its table): an
// expansion run (`endsRun`) ends with the error of an index out of its bounds; the column-count
// forecast, which shares the tests, passes false and goes on.
inline void EndRunOnUnjudgeable(bool endsRun) {
    if (endsRun) throw RunFailure(RunError::Subscript);
}

}  // namespace core
