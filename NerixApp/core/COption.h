#pragma once

#include <atomic>
#include <type_traits>
#include <utility>

// A value of section "Options" as the program keeps it from start-up to shutdown, and whether it
// changed in this run. Shutdown writes every option back, most of them as they were read, and only
// those changed in this run are this instance's own: those are saved even when they came back to
// the value read at start, because another instance may have saved a change of them meanwhile and
// the user's last choice here is the one to keep.
// Numbers are atomic: worker threads read some of them while the user-interface thread sets them.
template <typename T>
class COption {
    static constexpr bool kAtomic = std::is_arithmetic_v<T>;
    using Held = std::conditional_t<kAtomic, std::atomic<T>, T>;
    using Value = std::conditional_t<kAtomic, T, const T&>;

public:
    // The value until the settings are read.
    explicit COption(T value = T()) : m_value(std::move(value)) {}
    COption(const COption&) = delete;
    COption& operator=(const COption&) = delete;

    // A change of this run's, when the value is a new one: windows also assign the value they
    // show as it is.
    COption& operator=(T value) {
        if (Get() != value) {
            Put(std::move(value));
            m_bChanged = true;
        }
        return *this;
    }
    operator Value() const { return Get(); }
    Value Get() const {
        if constexpr (kAtomic) {
            return m_value.load();
        } else {
            return m_value;
        }
    }

    // The value the settings give at start-up: nothing of this run has changed it yet.
    void Read(T value) {
        Put(std::move(value));
        m_bChanged = false;
    }
    bool IsChanged() const { return m_bChanged; }

private:
    void Put(T value) {
        if constexpr (kAtomic) {
            m_value.store(value);
        } else {
            m_value = std::move(value);
        }
    }

    Held m_value;
    std::atomic<bool> m_bChanged{false};
};
