#pragma once

#include "platform/KestruneError.h"

// A call on the rig-control server failed; what() is the server's own text.
class RigError : public KestruneError {
public:
    using KestruneError::KestruneError;
};
