#pragma once
// The one nearest search: the element of `range` closest to `point` among those the predicate keeps,
// the first of them on a tie (so a board searched in index order answers the lowest index), nullptr
// when none is kept. An element's place is its `Position` member when it has one (a cell), else its
// transform's position (a component).
#include <iterator>
#include <limits>
#include <type_traits>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace engine {

template <class T>
glm::vec3 PlaceOf(T* item) {
  if constexpr (requires { item->Position; })
    return item->Position;
  else
    return item->transform().position();
}

template <class Range, class Predicate>
auto NearestOf(const Range& range, glm::vec3 point, Predicate keep) {
  std::remove_cvref_t<decltype(*std::begin(range))> found = nullptr;
  float best = std::numeric_limits<float>::infinity();
  for (auto* item : range) {
    if (!keep(item)) continue;
    const float d = glm::distance(point, PlaceOf(item));
    if (d < best) {
      best = d;
      found = item;
    }
  }
  return found;
}

}  // namespace engine
