#pragma once
// vexa_preferences: the Preferences dialog (161), which edits the chart
// preferences of the six plot kinds: titles, axis labels and scales with
// their user limits (tab "Legends / Axis"), the styles of the data groups
// and EoS curves and the legend keys (tab "Data / EoS").
#include <optional>

namespace vexa_preferences {

// The user-limit cells of Scale X and Scale Y last read as two numbers.
inline bool give_xlimits = false;
inline bool give_ylimits = false;

// Runs the dialog for the kind (1-6, absent 1) in its own message loop
// until "Exit"; returns with the plot pane selected.
void dialog_plot_preferences(std::optional<int> kind = std::nullopt);
// Tab "Legends / Axis" and tab "Data / EoS" against the records of kind k.
void write_gpref_leg(int k);
void read_gpref_leg(int k);
void write_gpref_data(int k);
void read_gpref_data(int k);
void write_keydef(int k);
void read_keydef(int k);

}  // namespace vexa_preferences
