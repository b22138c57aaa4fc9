#pragma once

#include <utility>

// Runs an action when the scope ends, however it ends (the domain's counterpart of
// Qt's qScopeGuard): closes a descriptor, puts back a flag.
template <typename Action>
class [[nodiscard]] ScopeExit {
public:
    explicit ScopeExit(Action action) : action_(std::move(action)) {}
    ~ScopeExit() { action_(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    Action action_;
};
