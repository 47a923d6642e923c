#pragma once

#include <string>

#include "engine/common/errors.h"

namespace brx {

// The polymorphic base of the engine's records and containers: a class name for streaming and
// the Assign/AssignTo pair. Assign asks the source to copy itself; AssignTo refuses by default.
class TPersistent {
  public:
    TPersistent() = default;
    TPersistent(const TPersistent&) = delete;
    TPersistent& operator=(const TPersistent&) = delete;
    virtual ~TPersistent() = default;

    virtual const char* ClassName() const { return "TPersistent"; }
    virtual void Assign(const TPersistent& Source) { Source.AssignTo(*this); }
    virtual void AssignTo(TPersistent& Dest) const {
        throw EConvertError(std::string("Cannot assign a ") + ClassName() + " to a " +
                            Dest.ClassName());
    }
};

}  // namespace brx
