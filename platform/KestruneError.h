#pragma once

#include <stdexcept>
#include <string>

// Base of every failure the program raises. what() is UTF-8 text meant for the operator.
class KestruneError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A text that is no integer: "'%s' is not a valid integer value".
class ConversionError : public KestruneError {
public:
    using KestruneError::KestruneError;
};

// The settings file could not be written: "Unable to write to %s", with its full path.
class FileWriteError : public KestruneError {
public:
    using KestruneError::KestruneError;
};
