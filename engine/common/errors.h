#pragma once

#include <stdexcept>
#include <string>

namespace brx {

// Every exception the engine raises derives from this one, so drivers can catch one type per item.
class EBrxError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace brx
