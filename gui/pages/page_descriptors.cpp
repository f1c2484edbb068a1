// The constant descriptors of the five EoS pages.
#include "fit/eos_anneal.hpp"
#include "pages/vexa_pages.hpp"
#include "shell/vexa_parameters.hpp"

namespace vexa_pages_family {

namespace {

using namespace vexa_parameters;
namespace V = vexa_dialog_volume;
namespace A = vexa_dialog_a;
namespace B = vexa_dialog_b;
namespace C = vexa_dialog_c;
namespace D = vexa_dialog_uvw;

// The index goes into the resource tables unshifted. The pages below pass 1 to 5, unlike pages[]
// itself, which is read at kind - 1.
constexpr const resid::eos_page_ids* page_ids(int k) { return &resid::eos_pages[k]; }
constexpr const resid::eos_tab_ids* tab_ids(int k) { return &resid::eos_tabs[k]; }
constexpr const resid::vcv_tab_ids* vcv_ids(int k) { return &resid::vcv_tabs[k]; }

// Each row starts with its kind, which must equal its position plus one, because charts[] is
// looked up by it. The offset follows in steps of three, one slot per tab: tab 2 of the c page is
// slot 9 + 2 = 11. Counts such as nlab_x_p are held by address, so later changes show through,
// whereas data() and size() are taken once, when the table is initialised, and the label arrays
// must keep their storage.
const page_descriptor pages[5] = {
    {1, 0, page_ids(1), tab_ids(1), vcv_ids(1), &neos_vol, &iactive_eosv, &mode_eos_v,
     &plot_data_v, &plot_eos_v, quantity_kind::volume, 1, 5, 8,
     /*volume*/ true, /*linear*/ false, /*direction*/ false, /*cross reset*/ true, "K", "Volume",
     "Volume/Vo", "V(obs-calc)", true, V::lab_x_p.data(), &V::nlab_x_p, V::lab_y_p.data(),
     V::lab_y_p.size(), &V::nlab_y_p, 1245, 3021, eos_anneal::cost_volume},
    {2, 3, page_ids(2), tab_ids(2), vcv_ids(2), &neos_a, &iactive_eosa, &mode_eos_a,
     &plot_data_a, &plot_eos_a, quantity_kind::edge_a, 2, 4, 5, false, true, false, true, "M",
     "a", "a/ao", "a(obs-calc)", false, A::lab_x_p.data(), &A::nlab_x_p, A::lab_y_p.data(),
     A::lab_y_p.size(), &A::nlab_y_p, 6245, 3527, eos_anneal::cost_a},
    {3, 6, page_ids(3), tab_ids(3), vcv_ids(3), &neos_b, &iactive_eosb, &mode_eos_b,
     &plot_data_b, &plot_eos_b, quantity_kind::edge_b, 3, 4, 5, false, true, false, true, "M",
     "b", "b/bo", "b(obs-calc)", false, B::lab_x_p.data(), &B::nlab_x_p, B::lab_y_p.data(),
     B::lab_y_p.size(), &B::nlab_y_p, 4863, 6104, eos_anneal::cost_b},
    {4, 9, page_ids(4), tab_ids(4), vcv_ids(4), &neos_c, &iactive_eosc, &mode_eos_c,
     &plot_data_c, &plot_eos_c, quantity_kind::edge_c, 4, 4, 5, false, true, false, true, "M",
     "c", "c/co", "c(obs-calc)", false, C::lab_x_p.data(), &C::nlab_x_p, C::lab_y_p.data(),
     C::lab_y_p.size(), &C::nlab_y_p, 8265, 2507, eos_anneal::cost_c},
    {5, 12, page_ids(5), tab_ids(5), vcv_ids(5), &neos_d, &iactive_eosd, &mode_eos_d,
     &plot_data_d, &plot_eos_d, quantity_kind::d_spacing, 0, 4, 5, false, true, true, false, "M",
     "d", "d/do", "d(obs-calc)", false, D::lab_x_p.data(), &D::nlab_x_p, D::lab_y_p.data(),
     D::lab_y_p.size(), &D::nlab_y_p, 2793, 8016, eos_anneal::cost_d},
};

}  // namespace

// Takes k from 1 to 5 without a check. The reference is to the one static descriptor of that page,
// so it stays valid and callers may keep it.
const page_descriptor& page_of_kind(int k) { return pages[k - 1]; }

}  // namespace vexa_pages_family
