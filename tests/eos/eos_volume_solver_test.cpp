// The volume solver against the exact root of its equation and against the
// results and reports of the fixed-step search with a spline refinement that
// it replaced (recorded below).

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "eos/eos.hpp"
#include "eos_reference.hpp"
#include "eos_sets.hpp"

using namespace tarn_eos;
using eos_sets::make_set;

namespace {

constexpr float t_state = 800.0f;
constexpr float pressures[] = {-2.0f, 1.0f, 5.0f, 20.0f, 50.0f};

// get_volume of the earlier solver at t_state and each of the pressures.
struct recorded_set {
  int imodel;
  int iorder;
  int itherm;
  bool linear;
  float v[5];
};

const recorded_set recorded[] = {
    {1, 3, 0, false, {40.5179367f, 39.7542114f, 38.8473663f, 36.2233696f, 32.9092216f}},  // Murnaghan
    {2, 2, 0, false, {40.5162926f, 39.7538261f, 38.8387337f, 36.1237831f, 32.5346069f}},  // BM2
    {2, 3, 0, false, {40.5180092f, 39.7542038f, 38.8466644f, 36.2010612f, 32.7787094f}},  // BM3
    {2, 4, 0, false, {40.518013f, 39.7542038f, 38.8466377f, 36.2002373f, 32.7735062f}},  // BM4
    {3, 2, 0, false, {40.5063362f, 39.7515526f, 38.7878418f, 35.5535202f, 30.4562225f}},  // Vinet2
    {3, 3, 0, false, {40.5180359f, 39.7542038f, 38.8463326f, 36.1905823f, 32.7147179f}},  // Vinet3
    {4, 2, 0, false, {40.5095901f, 39.7523193f, 38.8055229f, 35.7696304f, 31.318367f}},  // NS2
    {4, 3, 0, false, {40.5180817f, 39.7541962f, 38.8458977f, 36.1774521f, 32.6404686f}},  // NS3
    {4, 4, 0, false, {40.518013f, 39.7542f, 38.8466301f, 36.1992416f, 32.7624168f}},  // NS4
    {5, 2, 0, false, {40.5162964f, 39.7538338f, 38.8386993f, 36.1214066f, 32.5081711f}},  // Tait2
    {5, 3, 0, false, {40.5180168f, 39.7541962f, 38.8466568f, 36.1996498f, 32.7580719f}},  // Tait3
    {5, 4, 0, false, {40.5180016f, 39.7542038f, 38.8466187f, 36.1981239f, 32.7483902f}},  // Tait4
    {6, 2, 0, false, {40.5138664f, 39.7532959f, 38.8271446f, 36.0062103f, 32.1499062f}},  // APL2
    {6, 3, 0, false, {40.5180626f, 39.7541962f, 38.8461418f, 36.1848488f, 32.683342f}},  // APL3
    {6, 4, 0, false, {40.5180054f, 39.7542f, 38.8466225f, 36.1992874f, 32.7629356f}},  // APL4
    {7, 3, 0, false, {40.5180168f, 39.7542038f, 38.846508f, 36.1945572f, 32.7260208f}},  // Kumar
    {1, 3, 0, true, {5.02148819f, 4.98973751f, 4.95150471f, 4.83741093f, 4.68513966f}},  // Murnaghan
    {2, 2, 0, true, {5.02142f, 4.98972178f, 4.9511385f, 4.83297348f, 4.6672945f}},  // BM2
    {2, 3, 0, true, {5.02149057f, 4.98973751f, 4.95147467f, 4.83641768f, 4.67893791f}},  // BM3
    {2, 4, 0, true, {5.02149105f, 4.98973751f, 4.95147419f, 4.83638096f, 4.67869043f}},  // BM4
    {3, 2, 0, true, {5.02100897f, 4.98962641f, 4.94897413f, 4.8074069f, 4.56571388f}},  // Vinet2
    {3, 3, 0, true, {5.02149248f, 4.98973751f, 4.95146084f, 4.83595037f, 4.6758914f}},  // Vinet3
    {4, 2, 0, true, {5.02114296f, 4.98965836f, 4.94972658f, 4.8171277f, 4.6083951f}},  // NS2
    {4, 3, 0, true, {5.02149439f, 4.98973703f, 4.95144224f, 4.83536577f, 4.67235088f}},  // NS3
    {4, 4, 0, true, {5.02149057f, 4.98973703f, 4.95147324f, 4.83633661f, 4.67816257f}},  // NS4
    {5, 2, 0, true, {5.02142048f, 4.98972178f, 4.95113659f, 4.83286762f, 4.66602993f}},  // Tait2
    {5, 3, 0, true, {5.02149153f, 4.98973703f, 4.95147467f, 4.83635473f, 4.67795563f}},  // Tait3
    {5, 4, 0, true, {5.02149105f, 4.98973751f, 4.95147276f, 4.83628654f, 4.677495f}},  // Tait4
    {7, 3, 0, true, {5.02149153f, 4.98973751f, 4.95146847f, 4.83612776f, 4.67642975f}},  // Kumar
    {1, 3, 1, false, {41.1791916f, 40.4029999f, 39.4813576f, 36.814537f, 33.4463005f}},  // Murnaghan
    {2, 2, 1, false, {41.1775169f, 40.4026146f, 39.4725838f, 36.7133369f, 33.0655708f}},  // BM2
    {2, 3, 1, false, {41.1792603f, 40.4029922f, 39.4806404f, 36.7918625f, 33.3136597f}},  // BM3
    {2, 4, 1, false, {41.1792603f, 40.4029922f, 39.4806137f, 36.7910233f, 33.3083801f}},  // BM4
    {3, 2, 1, false, {41.1674004f, 40.4002991f, 39.4208603f, 36.1337547f, 30.9532661f}},  // Vinet2
    {3, 3, 1, false, {41.1792946f, 40.4029808f, 39.4803085f, 36.7812119f, 33.2486229f}},  // Vinet3
    {4, 2, 1, false, {41.1707039f, 40.4010773f, 39.4388351f, 36.3533974f, 31.829483f}},  // NS2
    {4, 3, 1, false, {41.1793365f, 40.4029808f, 39.479866f, 36.767868f, 33.1731644f}},  // NS3
    {4, 4, 1, false, {41.1792641f, 40.4029922f, 39.4806061f, 36.7900162f, 33.2971039f}},  // NS4
    {5, 2, 1, false, {41.1775246f, 40.4026184f, 39.4725494f, 36.7109108f, 33.0387077f}},  // Tait2
    {5, 3, 1, false, {41.1792717f, 40.4029846f, 39.4806366f, 36.790432f, 33.2926826f}},  // Tait3
    {5, 4, 1, false, {41.1792564f, 40.4029961f, 39.4805946f, 36.7888794f, 33.2828445f}},  // Tait4
    {6, 2, 1, false, {41.1749878f, 40.40205f, 39.4605141f, 36.5907784f, 32.664608f}},  // APL2
    {6, 3, 1, false, {41.1793213f, 40.4029846f, 39.4801025f, 36.7751541f, 33.215416f}},  // APL3
    {6, 4, 1, false, {41.1792641f, 40.4029961f, 39.4806023f, 36.7900429f, 33.2974625f}},  // APL4
    {7, 3, 1, false, {41.1792717f, 40.4029922f, 39.4804878f, 36.7852554f, 33.2601089f}},  // Kumar
    {1, 3, 1, true, {5.04865789f, 5.01673555f, 4.9782958f, 4.86358452f, 4.71048927f}},  // Murnaghan
    {2, 2, 1, true, {5.04858923f, 5.01671982f, 4.97792721f, 4.85912323f, 4.6925478f}},  // BM2
    {2, 3, 1, true, {5.04866123f, 5.01673508f, 4.97826576f, 4.86258554f, 4.70425463f}},  // BM3
    {2, 4, 1, true, {5.04866123f, 5.01673508f, 4.97826481f, 4.86254883f, 4.70400572f}},  // BM4
    {3, 2, 1, true, {5.04817581f, 5.01662397f, 4.9757514f, 4.83341789f, 4.59041739f}},  // Vinet2
    {3, 3, 1, true, {5.04866266f, 5.0167346f, 4.97825193f, 4.86211634f, 4.70119143f}},  // Vinet3
    {4, 2, 1, true, {5.04831076f, 5.01665592f, 4.97650766f, 4.84319162f, 4.63332987f}},  // NS2
    {4, 3, 1, true, {5.04866409f, 5.01673508f, 4.97823334f, 4.86152792f, 4.69763136f}},  // NS3
    {4, 4, 1, true, {5.04866028f, 5.01673508f, 4.97826385f, 4.86250496f, 4.70347452f}},  // NS4
    {5, 2, 1, true, {5.04858971f, 5.01671982f, 4.9779253f, 4.8590169f, 4.69127655f}},  // Tait2
    {5, 3, 1, true, {5.04866123f, 5.01673508f, 4.97826529f, 4.8625226f, 4.70326662f}},  // Tait3
    {5, 4, 1, true, {5.04866076f, 5.01673555f, 4.97826385f, 4.86245441f, 4.70280313f}},  // Tait4
    {7, 3, 1, true, {5.04866123f, 5.01673508f, 4.97825909f, 4.86229467f, 4.70173264f}},  // Kumar
    {1, 3, 6, false, {41.3051605f, 40.4600449f, 39.4660301f, 36.639492f, 33.151989f}},  // Murnaghan
    {2, 2, 6, false, {41.2950363f, 40.458744f, 39.4642143f, 36.5614433f, 32.803936f}},  // BM2
    {2, 3, 6, false, {41.3062973f, 40.4600906f, 39.4659615f, 36.6235199f, 33.0333824f}},  // BM3
    {2, 4, 6, false, {41.3063393f, 40.4600906f, 39.4659653f, 36.6229324f, 33.0286827f}},  // BM4
    {3, 2, 6, false, {41.2327385f, 40.450882f, 39.4534149f, 36.1126404f, 30.8680515f}},  // Vinet2
    {3, 3, 6, false, {41.3068275f, 40.4601173f, 39.4659309f, 36.6160431f, 32.9754486f}},  // Vinet3
    {4, 2, 6, false, {41.2524986f, 40.4534492f, 39.4570885f, 36.2805367f, 31.6664352f}},  // NS2
    {4, 3, 6, false, {41.3075905f, 40.460144f, 39.4658852f, 36.6065826f, 32.9078636f}},  // NS3
    {4, 4, 6, false, {41.3063202f, 40.4600906f, 39.4659538f, 36.6222992f, 33.0189743f}},  // NS4
    {5, 2, 6, false, {41.2950439f, 40.4587402f, 39.4642143f, 36.5598946f, 32.7808533f}},  // Tait2
    {5, 3, 6, false, {41.3062363f, 40.460083f, 39.4659576f, 36.6226883f, 33.0155182f}},  // Tait3
    {5, 4, 6, false, {41.3063202f, 40.460083f, 39.4659653f, 36.6215973f, 33.0067902f}},  // Tait4
    {6, 2, 6, false, {41.2793808f, 40.4568405f, 39.4616928f, 36.4675064f, 32.4430809f}},  // APL2
    {6, 3, 6, false, {41.3071709f, 40.460125f, 39.4659042f, 36.6119003f, 32.9468117f}},  // APL3
    {6, 4, 6, false, {41.306324f, 40.4600983f, 39.4659615f, 36.6223297f, 33.0194321f}},  // APL4
    {7, 3, 6, false, {41.3064728f, 40.4600983f, 39.4659462f, 36.6190643f, 32.9865761f}},  // Kumar
    {1, 3, 7, false, {41.3996925f, 40.5373116f, 39.5259361f, 36.6643181f, 33.1545525f}},  // Murnaghan
    {2, 2, 7, false, {41.3879852f, 40.5355263f, 39.524498f, 36.5870209f, 32.8054047f}},  // BM2
    {2, 3, 7, false, {41.4011154f, 40.5373917f, 39.5258865f, 36.6485939f, 33.0356331f}},  // BM3
    {2, 4, 7, false, {41.401165f, 40.5373993f, 39.5258865f, 36.6480255f, 33.0309219f}},  // BM4
    {3, 2, 7, false, {41.3159218f, 40.5247269f, 39.5159264f, 36.1416206f, 30.8581581f}},  // Vinet2
    {3, 3, 7, false, {41.401783f, 40.5374298f, 39.5258636f, 36.641243f, 32.9775314f}},  // Vinet3
    {4, 2, 7, false, {41.3386765f, 40.5282555f, 39.5188293f, 36.3082886f, 31.6623764f}},  // NS2
    {4, 3, 7, false, {41.4027405f, 40.5374718f, 39.5258331f, 36.6319199f, 32.909729f}},  // NS3
    {4, 4, 7, false, {41.4011383f, 40.5373878f, 39.5258827f, 36.6473999f, 33.0211792f}},  // NS4
    {5, 2, 7, false, {41.3879662f, 40.5355301f, 39.5244827f, 36.5855026f, 32.782238f}},  // Tait2
    {5, 3, 7, false, {41.4010086f, 40.5373878f, 39.5258904f, 36.6477776f, 33.0177193f}},  // Tait3
    {5, 4, 7, false, {41.4011307f, 40.5373802f, 39.5258789f, 36.6467094f, 33.0089798f}},  // Tait4
    {6, 2, 7, false, {41.3697815f, 40.5329018f, 39.5224915f, 36.493824f, 32.4431038f}},  // APL2
    {6, 3, 7, false, {41.4022064f, 40.5374413f, 39.5258484f, 36.6371536f, 32.9488029f}},  // APL3
    {6, 4, 7, false, {41.4011536f, 40.5373955f, 39.5258827f, 36.6474304f, 33.0216408f}},  // APL4
    {7, 3, 7, false, {41.4013329f, 40.5373993f, 39.5258713f, 36.6442184f, 32.9886932f}},  // Kumar
};

// The pressure of a set at volume v (volume form) in double precision: the
// published isothermal equations on the moduli and reference volume at T as
// the library takes them, and the thermal pressure of Holland & Powell or
// Mie-Grueneisen-Debye.
double exact_pressure(const eos_type& e, double v, float t) {
  const double scale = e.linear ? 3.0 : 1.0;
  const double l0 = get_v0_t(t, e);
  const double v0 = e.linear ? l0 * l0 * l0 : l0;
  const double k0 = get_k0_t(t, e) / scale;
  const double kp = get_kp0_t(t, e) / scale;
  const double kpp = get_kpp0_t(t, e) / scale;
  const double x = v / v0;
  double p = 0.0;
  if (e.imodel == 6) {
    // Holzapfel's AP2/AP3 with the exponents the model states in single
    // precision (0.333333 and 5/3).
    const double xx = std::pow(x, static_cast<double>(0.333333f));
    const double c0 =
        -std::log(3.0 * k0 / (2337.0 * std::pow(e.params(5) / v0, static_cast<double>(5.0f / 3.0f))));
    const double c2 = e.iorder >= 3 ? 1.5 * (kp - 3.0) - c0 : 0.0;
    const double c3 = e.iorder == 4 ? ((12.0 + c0) * c0 + 9.0 * k0 * kpp + 20.0 +
                                       2.0 * c2 * (9.0 + c0) + 4.0 * c2 * c2) / 6.0
                                    : 0.0;
    p = 3.0 * k0 * (1.0 - xx) / std::pow(xx, 5.0) * std::exp(c0 * (1.0 - xx)) *
        (1.0 + xx * (1.0 - xx) * (c2 + c3 * (1.0 - xx)));
  } else {
    p = eos_reference::reference_pressure(e.imodel, e.iorder, x, k0, kp, kpp, e.params(5), v0);
  }
  if (e.itherm >= 6) p += eos_reference::reference_pthermal(e, v, t);
  return p;
}

// The root near the volume (length) v of the set's pressure equation,
// by bisection in double precision; a length for a linear set.
double exact_root(const eos_type& e, float p, float t, float v) {
  const double vv = e.linear ? static_cast<double>(v) * v * v : v;
  double lo = vv * 0.999;  // the side of higher pressure
  double hi = vv * 1.001;
  for (int n = 0; n < 64; ++n) {
    const double mid = 0.5 * (lo + hi);
    (exact_pressure(e, mid, t) > p ? lo : hi) = mid;
  }
  const double root = 0.5 * (lo + hi);
  return e.linear ? std::cbrt(root) : root;
}

float ulp(float v) { return std::nextafter(std::fabs(v), 1.0e30f) - std::fabs(v); }

// Murnaghan, Tait and Kumar give closed forms unless the thermal model is
// a Mie-Grueneisen one.
bool solved_by_search(const eos_type& e) {
  const bool closed = e.imodel == 1 || e.imodel == 5 || e.imodel == 7;
  return !closed || e.itherm == 7 || e.itherm == 8;
}

}  // namespace

TEST(EosVolumeSolver, ExactRootAndEarlierResults) {
  for (const auto& r : recorded) {
    const eos_type e = make_set(r.imodel, r.iorder, r.itherm, r.linear);
    for (int i = 0; i < 5; ++i) {
      const float p = pressures[i];
      SCOPED_TRACE(testing::Message() << "model " << r.imodel << " order " << r.iorder
                                      << " thermal " << r.itherm << (r.linear ? " linear" : "")
                                      << " P = " << p);
      init_err_eos();
      const float v = get_volume(p, t_state, e);
      EXPECT_FALSE(err_eos) << err_eos_mess;
      EXPECT_FALSE(warn_eos) << warn_eos_mess;
      EXPECT_NEAR(v, r.v[i], 2.0e-6f * r.v[i]);
      if (solved_by_search(e)) {
        const double root = exact_root(e, p, t_state, v);
        EXPECT_LE(std::fabs(v - root), 2.0 * ulp(v)) << "exact root " << root;
      }
    }
  }
}

namespace {

// A P-T-V table of 6 pressures (0-10 GPa) and 3 temperatures (300-700 K).
eos_type table_set() {
  eos_type e;
  init_eos_type(e);
  e.pscale_name = "GPa";
  e.vscale_name = "cm^3/mol";
  e.imodel = -1;
  e.itherm = -1;
  e.params(1) = 40.0f;
  auto& tab = e.table;
  tab.np = 6;
  tab.nt = 3;
  tab.ptv = darray3<float>(6, 3, 3);
  for (int i = 1; i <= 6; ++i) {
    for (int j = 1; j <= 3; ++j) {
      tab.ptv(i, j, 1) = 2.0f * static_cast<float>(i - 1);
      tab.ptv(i, j, 2) = 300.0f + 200.0f * static_cast<float>(j - 1);
      tab.ptv(i, j, 3) = (1.0f + 3.0e-5f * 200.0f * static_cast<float>(j - 1)) *
                         (1.0f - 0.006f * static_cast<float>(i - 1) +
                          0.0001f * static_cast<float>((i - 1) * (i - 1)));
    }
  }
  tab.pmin = 0.0f;
  tab.pmax = 10.0f;
  tab.tmin = 300.0f;
  tab.tmax = 700.0f;
  return e;
}

struct report_case {
  const char* name;
  std::function<eos_type()> set;
  float p;
  float t;
  const char* earlier_err;  // raised before the call, or nullptr
  const char* earlier_warn;
  float v;                  // the earlier solver's result
  const char* err;          // its reports ("" for none)
  const char* warn;
};

std::vector<report_case> report_cases() {
  auto set = [](int imodel, int itherm = 0, bool linear = false) {
    return [=] { return make_set(imodel, 3, itherm, linear); };
  };
  auto kroll = [](int imodel) {
    return [imodel] {
      eos_type e = make_set(imodel, 3, 4);
      e.params(10) = 1.0e-4f;
      return e;
    };
  };
  auto transition = [] {
    eos_type e = make_set(2, 3);
    e.itran = 1;
    init_eos_transition(e);
    e.params(24) = 0.01f;
    return e;
  };
  return {
      {"Kumar beyond -K0/(K'+1)", set(7), -32.0f, 298.0f, nullptr, nullptr,
       66.7240219f, "Pressure < -K0/(Kp+1): yields meaningless volumes for Kumar EoS", ""},
      {"Kumar MGD beyond its limit", set(7, 7), -40.0f, 800.0f, nullptr, nullptr,
       40.0f, " *****No volume found in get_volume", ""},
      {"Murnaghan beyond -K0/K'", set(1), -40.0f, 298.0f, nullptr, nullptr,
       40.0f, "Pressure < -K0/Kp: yields meaningless volumes for Murnaghhan EoS", ""},
      {"Tait infinite volume", set(5), -50.0f, 298.0f, nullptr, nullptr,
       9999.0f, "Pressure yields infinite volume for Tait Eos", ""},
      {"Kroll beyond its range, BM3", kroll(2), 1.0f, 3000.0f, nullptr, nullptr,
       39.7542114f, "T exceeds valid limit for Kroll expansion in get_V0_T And  *****No solution found in get_volume after 1000 cycles", ""},
      {"Kroll beyond its range, Murnaghan", kroll(1), 1.0f, 3000.0f, nullptr, nullptr,
       39.7542114f, "T exceeds valid limit for Kroll expansion in get_V0_T", ""},
      {"Vinet, no volume at -40", set(3), -40.0f, 298.0f, nullptr, nullptr,
       40.0f, " *****No volume found in get_volume", ""},
      {"BM3, no volume at -40", set(2), -40.0f, 298.0f, nullptr, nullptr,
       40.0f, " *****No volume found in get_volume", ""},
      {"NS3, no volume at -60", set(4), -60.0f, 298.0f, nullptr, nullptr,
       40.0f, " *****No volume found in get_volume", ""},
      {"APL3, no volume at -40", set(6), -40.0f, 298.0f, nullptr, nullptr,
       40.0f, " *****No volume found in get_volume", ""},
      {"BM3 MGD, no volume at -40", set(2, 7), -40.0f, 800.0f, nullptr, nullptr,
       40.0f, " *****No volume found in get_volume", ""},
      {"BM3 HP, no volume at -40", set(2, 6), -40.0f, 800.0f, nullptr, nullptr,
       40.0f, " *****No volume found in get_volume", ""},
      {"BM3 beyond all volumes", set(2), 1.0e5f, 298.0f, nullptr, nullptr,
       3.9455657f, "", ""},
      {"linear BM3, no volume at -40", set(2, 0, true), -40.0f, 298.0f, nullptr, nullptr,
       5.0f, " *****No volume found in get_volume", ""},
      {"linear Vinet Berman at 5", set(3, 1, true), 5.0f, 800.0f, nullptr, nullptr,
       4.97825193f, "", ""},
      {"linear Kumar beyond its limit", set(7, 0, true), -32.0f, 298.0f, nullptr, nullptr,
       5.92985487f, "Pressure < -K0/(Kp+1): yields meaningless volumes for Kumar EoS", ""},
      {"linear Murnaghan beyond its limit", set(1, 0, true), -40.0f, 298.0f, nullptr, nullptr,
       5.0f, "Pressure < -K0/Kp: yields meaningless volumes for Murnaghhan EoS", ""},
      {"table inside", table_set, 3.0f, 400.0f, nullptr, nullptr,
       39.767868f, "", ""},
      {"table below Pmin", table_set, -1.0f, 400.0f, nullptr, nullptr,
       40.2420998f, "", "PTV table request for P =  -1.00 smaller than Pmin =   0.00 at T = 400.0: Linear guess made"},
      {"table above Tmax", table_set, 3.0f, 900.0f, nullptr, nullptr,
       40.3626175f, "", "PTV table request for T =  900.0 bigger than Tmax =  700.0 at P =   3.0: Linear guess made"},
      {"transition, low phase", transition, 2.0f, 298.0f, nullptr, nullptr,
       40.2008934f, "", ""},
      {"transition, high phase", transition, 8.0f, 298.0f, nullptr, nullptr,
       38.2336884f, "", ""},
      {"earlier error kept", set(2), 10.0f, 298.0f, "earlier", nullptr,
       37.8522301f, "earlier", ""},
      {"earlier warning kept", set(3, 7), 10.0f, 800.0f, nullptr, "a warning",
       38.432415f, "", "a warning"},
      {"earlier error and search failure", set(3), -40.0f, 298.0f, "earlier", nullptr,
       40.0f, "earlier And  *****No volume found in get_volume", ""},
  };
}

}  // namespace

// Every report and every value returned with one stays as the earlier solver
// gave it; a volume that was found agrees within its 2e-6.
TEST(EosVolumeSolver, ReportsOfTheEarlierSolver) {
  for (const auto& c : report_cases()) {
    SCOPED_TRACE(c.name);
    const eos_type e = c.set();
    init_err_eos();
    if (c.earlier_err) set_err_eos(c.earlier_err);
    if (c.earlier_warn) set_warn_eos(c.earlier_warn);
    const float v = get_volume(c.p, c.t, e);
    EXPECT_EQ(err_eos ? err_eos_mess : "", c.err);
    EXPECT_EQ(warn_eos ? warn_eos_mess : "", c.warn);
    if (err_eos)
      EXPECT_EQ(v, c.v);
    else
      EXPECT_NEAR(v, c.v, 2.0e-6f * c.v);
  }
}

// Far beyond every tabulated state the bracket lies near V = 0, where the
// earlier refinement sampled volumes below zero and returned NaN with a strain
// report; the root itself is found.
TEST(EosVolumeSolver, RootNearZeroVolume) {
  const eos_type e = make_set(3, 3);
  init_err_eos();
  const float v = get_volume(1.0e6f, e.tref, e);
  EXPECT_FALSE(err_eos) << err_eos_mess;
  ASSERT_GT(v, 0.0f);
  EXPECT_NEAR(get_pressure(v, e.tref, e), 1.0e6f, 1.0e6f * 1.0e-4f);
}

namespace {

// The stepwise search of the volume solver on the single-precision
// pressure: its reports, or the bracket [lo, hi] of its sign change.
struct walk_result {
  bool found;
  std::string err;
  float start;
  float lo;
  float hi;
};

walk_result reference_walk(const eos_type& e, float p, float t) {
  // The Murnaghan start from V0, K0 and K' at T, with the working pressure of
  // the thermal-pressure models.
  const float scale = e.linear ? 3.0f : 1.0f;
  float v0 = e.linear ? e.params(1) * e.params(1) * e.params(1) : e.params(1);
  float pw = p;
  if (e.itherm >= 1 && e.itherm <= 5) {
    const float l0 = get_v0_t(t, e);
    v0 = e.linear ? l0 * l0 * l0 : l0;
  }
  if (e.itherm == 6) pw = p - pthermal(0.0f, t, e);
  if (e.itherm == 7 || e.itherm == 8) pw = p - (t - e.tref) * e.params(2) / 100000.0f;
  const float k0 = get_k0_t(t, e) / scale;
  const float kp = get_kp0_t(t, e) / scale;
  const float c = 1.0f + kp * pw / k0;
  const float vm = c < 0.0f ? v0 : v0 * std::pow(c, -1.0f / kp);
  const float start = e.linear ? std::cbrt(vm) : vm;

  float vs = start;
  float h = e.params(1) / 100.0f;
  float prev = 3.4028235e38f;
  float prev_v = start;
  bool reversed = false;
  for (int n = 1;; ++n) {
    if (n > 1000)
      return {false, " *****No solution found in get_volume after 1000 cycles", start, 0, 0};
    init_err_eos();
    const float dp = p - get_pressure(vs, t, e);
    if (std::fabs(dp) < 1.0e-6f) return {true, "", start, vs, vs};
    if (n > 1 && dp * prev < 0.0f)
      return {true, "", start, std::fmin(vs, prev_v), std::fmax(vs, prev_v)};
    if (std::fabs(dp) > std::fabs(prev)) {
      if (reversed) return {false, " *****No volume found in get_volume", start, 0, 0};
      h = -h;
      reversed = true;
    }
    prev = dp;
    prev_v = vs;
    vs += h;
  }
}

}  // namespace

// Over a sweep of pressures from far below the least pressure of each
// equation to far above, the solver reports a failure exactly where the
// stepwise search on the single-precision pressure does, with its message
// and start value, and otherwise returns a volume inside that search's
// bracket (or one ulp beyond an end where the root rounds to it).
TEST(EosVolumeSolver, ReportsWhereTheStepwiseSearchFails) {
  struct sweep_set {
    int imodel;
    int itherm;
    bool linear;
  };
  const sweep_set sets[] = {{2, 0, false}, {3, 0, false}, {4, 0, false}, {6, 0, false},
                            {2, 1, false}, {3, 1, false}, {2, 6, false}, {3, 6, false},
                            {4, 6, false}, {2, 7, false}, {3, 7, false}, {1, 7, false},
                            {5, 7, false}, {7, 7, false}, {2, 0, true},  {3, 0, true},
                            {4, 1, true}};
  int failures = 0;
  for (const auto& s : sets) {
    const eos_type e = make_set(s.imodel, 3, s.itherm, s.linear);
    for (float p = -60.0f; p <= 200.0f; p += 0.5f) {
      SCOPED_TRACE(testing::Message() << "model " << s.imodel << " thermal " << s.itherm
                                      << (s.linear ? " linear" : "") << " P = " << p);
      const walk_result w = reference_walk(e, p, t_state);
      init_err_eos();
      const float v = get_volume(p, t_state, e);
      if (!w.found) {
        ++failures;
        EXPECT_EQ(err_eos ? err_eos_mess : "", w.err);
        EXPECT_EQ(v, w.start);
      } else {
        EXPECT_FALSE(err_eos) << err_eos_mess;
        EXPECT_GE(v, w.lo - ulp(w.lo));
        EXPECT_LE(v, w.hi + ulp(w.hi));
      }
    }
  }
  EXPECT_GT(failures, 0);  // the sweep reaches pressures that no volume gives
}
