#pragma once
// Runs a function when the scope is left, however it is left (return, exception):
//   const AtScopeExit restore{[&] { flag = was; }};

namespace engine {

template <class F>
struct AtScopeExit {
    F f;
    ~AtScopeExit() { f(); }
};
template <class F>
AtScopeExit(F) -> AtScopeExit<F>;

}  // namespace engine
