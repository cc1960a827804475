#pragma once

#include <QString>

#include <optional>
#include <utility>

/// The one way model, file, export and print code reports failure: a value, or a Turkish
/// message for the user. Only UI code shows the message; nothing here throws.
///
///   Result<Pages> r = load(path);
///   if (!r) return r.error();
///   use(r.value());
///
///   Status s = save(path, pages);   // Status = Result<void>
///   if (!s) showError(s.error());
struct Failure
{
    QString message;   ///< Turkish, complete sentence(s), ready to show
};

/// Makes a failed result of any type: `return fail(u"...");`.
inline Failure fail(QString message) { return Failure{std::move(message)}; }

template <typename T = void>
class [[nodiscard]] Result
{
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Failure failure) : m_error(std::move(failure.message)) {}

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }

    const T &value() const & { return *m_value; }
    T &value() & { return *m_value; }
    T &&value() && { return std::move(*m_value); }
    const T *operator->() const { return &*m_value; }
    T *operator->() { return &*m_value; }
    const T &operator*() const & { return *m_value; }

    /// The Turkish message; empty when ok().
    const QString &error() const { return m_error; }

private:
    std::optional<T> m_value;
    QString m_error;
};

template <>
class [[nodiscard]] Result<void>
{
public:
    Result() = default;
    Result(Failure failure) : m_error(std::move(failure.message)), m_ok(false) {}

    bool ok() const { return m_ok; }
    explicit operator bool() const { return m_ok; }

    /// The Turkish message; empty when ok().
    const QString &error() const { return m_error; }

private:
    QString m_error;
    bool m_ok = true;
};

/// Success or a message, for operations that give back nothing.
using Status = Result<void>;
