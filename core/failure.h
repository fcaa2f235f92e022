#pragma once

#include <stdexcept>
#include <string>

namespace solvaren {

// The one failure type of the program. Its message is the French text the user reads in the error box.
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace solvaren
