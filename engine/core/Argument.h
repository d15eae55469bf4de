#pragma once
// The optional fixed argument of an operation called by name (delayed calls, animation events,
// callback lists). An operation takes none or exactly one of these kinds.

#include <cstddef>
#include <string>
#include <type_traits>
#include <variant>

#include "engine/core/Object.h"

namespace engine {

using Argument = std::variant<std::monostate, bool, int, float, std::string, Object*>;

namespace detail {
// The position of A among Argument's alternatives.
template <class A, std::size_t I = 0>
constexpr std::size_t ArgumentIndex() {
    static_assert(I < std::variant_size_v<Argument>, "an operation's argument must be one of engine::Argument's kinds");
    if constexpr (std::is_same_v<std::variant_alternative_t<I, Argument>, A>)
        return I;
    else
        return ArgumentIndex<A, I + 1>();
}
} // namespace detail

} // namespace engine
