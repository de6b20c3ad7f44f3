#pragma once

#include <exception>
#include <system_error>
#include <thread>

namespace solverdetail {

// Runs later on a second thread while this thread runs first, and returns once both are done.
// What either throws comes out here (first's, when both throw). Where no thread can be had, this
// thread runs both, first first. The searches split their work this way so that the answer
// does not depend on whether the second thread ran.
template <typename First, typename Later> void runSideBySide(First &&first, Later &&later) {
    std::exception_ptr failure;
    std::jthread other;
    try {
        other = std::jthread([&]() noexcept {
            try {
                later();
            } catch (...) {
                failure = std::current_exception();
            }
        });
    } catch (const std::system_error &) {
        first();
        later();
        return;
    }
    first(); // should it throw, other's destructor waits for later first
    other.join();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace solverdetail
