#pragma once

#include <QtCore/QString>

#include <optional>
#include <utility>
#include <variant>

/** How far a card got with reading its record; every card starts in Loading. */
enum class LoadPhase { Loaded, Failed, Loading, NotFound };

/** The progress of reading a card's detail value. */
template <typename T>
class LoadState
{
public:
    LoadState() = default;

    static LoadState loaded(T value) { return LoadState(std::in_place_index<0>, std::move(value)); }
    /** message: the user-facing text of the error the read threw. */
    static LoadState failed(QString message) { return LoadState(std::in_place_index<1>, Failure{std::move(message)}); }
    static LoadState loading() { return LoadState(); }
    static LoadState notFound() { return LoadState(std::in_place_index<3>, NotFound{}); }
    /** What a read without error gives: the record, or NotFound when there was none. */
    static LoadState fromRead(std::optional<T> value)
    {
        return value ? loaded(std::move(*value)) : notFound();
    }

    LoadPhase phase() const { return static_cast<LoadPhase>(m_state.index()); }
    /** The record while Loaded; null otherwise. */
    const T *value() const { return std::get_if<0>(&m_state); }
    /** The failure's text while Failed; empty otherwise. */
    QString failureMessage() const
    {
        const Failure *failure = std::get_if<1>(&m_state);
        return failure ? failure->message : QString();
    }

    friend bool operator==(const LoadState &, const LoadState &) = default;

private:
    struct Failure
    {
        QString message;
        friend bool operator==(const Failure &, const Failure &) = default;
    };
    struct Loading
    {
        friend bool operator==(const Loading &, const Loading &) = default;
    };
    struct NotFound
    {
        friend bool operator==(const NotFound &, const NotFound &) = default;
    };

    template <std::size_t I, typename V>
    LoadState(std::in_place_index_t<I> index, V &&value) : m_state(index, std::forward<V>(value))
    {
    }

    // Alternatives in the order of LoadPhase.
    std::variant<T, Failure, Loading, NotFound> m_state{std::in_place_index<2>};
};
