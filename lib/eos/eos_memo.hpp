#pragma once
// tarn_eos: replay of calculations at one point.  The same call (the same
// arguments to the last bit) made from the same error state gives the same
// value and leaves the same state, so a call that is made again is replayed
// from its memo instead of calculated.  Used by the point check and by the
// rows of a calculation table, whose properties evaluate the same volumes
// and moduli several times over.

#include <array>
#include <bit>
#include <cstdint>
#include <optional>

#include "eos/eos_thermal.hpp"
#include "eos/eos_types.hpp"

namespace tarn_eos {
namespace detail {

// Equal to the last bit: +0 and -0 differ, a NaN equals itself.
inline bool same_bits(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// One calculation at one point (x is the pressure or the volume, p the
// optional pressure argument) with the error state it started from and the
// state it left.
struct point_memo {
  bool valid = false;
  float x = 0.0f;
  float t = 0.0f;
  bool has_p = false;
  float p = 0.0f;
  float value = 0.0f;
  call_state entry;
  call_state exit;
  bool unchanged = false;  // the call left the state as it found it
};

// The calculation at (x, t, p), replayed from the memo when it holds the
// same call made from the current error state; otherwise calculated and
// kept in the memo.
template <class F>
float replayed(point_memo& m, float x, float t, std::optional<float> p, F&& calculate) {
  const bool has_p = p.has_value();
  const float pv = has_p ? *p : 0.0f;
  const bool entry_clear = state_is_clear();
  if (m.valid && same_bits(m.x, x) && same_bits(m.t, t) && m.has_p == has_p &&
      same_bits(m.p, pv)) {
    // Mostly nothing is raised: a clear state before and after the call.
    if (m.entry.clear ? entry_clear : m.entry.is_current()) {
      if (!m.unchanged) m.exit.put_back();
      return m.value;
    }
  }
  m.valid = false;
  if (entry_clear)
    m.entry.clear = true;
  else
    m.entry.take();
  m.value = calculate();
  if (state_is_clear())
    m.exit.clear = true;
  else
    m.exit.take();
  m.unchanged = m.exit == m.entry;
  m.x = x;
  m.t = t;
  m.has_p = has_p;
  m.p = pv;
  m.valid = true;
  return m.value;
}

// The thermal-pressure terms of a set at one temperature (they raise
// nothing, so no error state is kept).
struct terms_memo {
  bool valid = false;
  float t = 0.0f;
  thermal_terms terms;
};

// The volumes get_volume(p, t) and moduli k_cal(v, t, p) of one parameter
// set met while a point_cache_scope is open on it, each in the slot of its
// arguments (a call whose slot holds another point is calculated and takes
// the slot), its thermal-pressure terms by temperature and its unit factor
// of the thermal pressure.  Only calls on
// that very object are kept: a copy of the set, or a perturbed one, is
// calculated as always.
struct point_cache {
  const eos_type* eos = nullptr;
  std::array<point_memo, 64> volumes;
  std::array<point_memo, 32> moduli;
  std::array<terms_memo, 16> terms;
  std::optional<float> epthermal;  // epthermal_factor of the set
};

// The cache of the open scope, or none.
inline point_cache* active_point_cache = nullptr;

// Opens the cache on the set for the lifetime of the scope: the calculations
// of one table row.  The set must not change while the scope is open.
class point_cache_scope {
 public:
  point_cache_scope(const eos_type& eos, point_cache& cache) : previous_(active_point_cache) {
    cache.eos = &eos;
    for (point_memo& m : cache.volumes) m.valid = false;
    for (point_memo& m : cache.moduli) m.valid = false;
    for (terms_memo& m : cache.terms) m.valid = false;
    cache.epthermal.reset();
    active_point_cache = &cache;
  }
  ~point_cache_scope() { active_point_cache = previous_; }
  point_cache_scope(const point_cache_scope&) = delete;
  point_cache_scope& operator=(const point_cache_scope&) = delete;

 private:
  point_cache* previous_;
};

// The cache open on this set, or none.
inline point_cache* point_cache_of(const eos_type& eos) {
  point_cache* c = active_point_cache;
  return c != nullptr && c->eos == &eos ? c : nullptr;
}

// The slot of a point among n (a power of two): the high bits of the
// arguments' bits multiplied by the golden-ratio constant, so that round
// values, whose low bits are all zero, spread over the slots.
inline std::size_t point_slot(float x, float t, float p, std::size_t n) {
  constexpr std::uint64_t golden = 0x9E3779B97F4A7C15u;
  std::uint64_t k = (static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(x)) << 32) |
                    std::bit_cast<std::uint32_t>(t);
  k = (k ^ (static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(p)) * golden)) * golden;
  return static_cast<std::size_t>(k >> (64 - std::countr_zero(n)));
}

}  // namespace detail
}  // namespace tarn_eos
