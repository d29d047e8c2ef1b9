#pragma once

#include <QString>
#include <optional>
#include <utility>
#include <variant>

namespace tavrin {

// An error as a value: the description shown to the user at the window edge.
// A transient error (a server or printer that cannot be reached now) may go
// away by itself, and unattended work waits it out instead of ending.
struct Error {
    QString message;
    bool transient = false;
};

// A value or an Error. Small stand-in for std::expected (C++23).
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_data(std::move(value)) {}
    Result(Error error) : m_data(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(m_data); }
    explicit operator bool() const { return ok(); }

    T &value() & { return std::get<T>(m_data); }
    const T &value() const & { return std::get<T>(m_data); }
    // On a temporary the value is moved out, so `for (x : *f())` is safe.
    T value() && { return std::get<T>(std::move(m_data)); }
    T &operator*() & { return value(); }
    const T &operator*() const & { return value(); }
    T operator*() && { return std::move(*this).value(); }
    T *operator->() { return &value(); }
    const T *operator->() const { return &value(); }

    const Error &error() const { return std::get<Error>(m_data); }
    QString errorMessage() const { return ok() ? QString() : error().message; }

private:
    std::variant<T, Error> m_data;
};

// Result of an operation that yields nothing but may fail.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)) {}

    bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }
    const Error &error() const { return *m_error; }
    QString errorMessage() const { return ok() ? QString() : m_error->message; }

private:
    std::optional<Error> m_error;
};

using Status = Result<void>;

inline Error makeError(const QString &message) { return Error{message}; }
inline Error makeTransientError(const QString &message) { return Error{message, true}; }
// The same error, marked transient.
inline Error transient(Error error)
{
    error.transient = true;
    return error;
}

} // namespace tavrin
