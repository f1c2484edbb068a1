#pragma once
// Module resid: the identifiers of the graphical program's resources (the
// catalogue in gui/resources/*.rc). Field identifiers are unique within their
// dialog only, so code selects the dialog before it addresses a field.
#include <array>

namespace resid {

// ---- Dialogs and tab pages
inline constexpr int id_main = 111;            // left pane: tab field 1011
inline constexpr int id_data = 119;            // "Data" tab
inline constexpr int id_norm = 160;            // "Norm. Param" tab
inline constexpr int id_about = 116;           // "About ..."
inline constexpr int id_preferences = 161;     // "Preferences": tab field 1300
inline constexpr int id_pref_legends = 173;    // "Legends / Axis"
inline constexpr int id_pref_data = 176;       // "Data / EoS"
inline constexpr int id_export = 166;          // "Export Conditions"
inline constexpr int id_define_v0 = 182;       // "Define Vo"
inline constexpr int id_define_d0 = 181;       // "Define do"
inline constexpr int id_isotherm = 167;        // "Isotherm Dialog"
inline constexpr int id_working = 169;         // "Working..."
inline constexpr int id_import = 164;          // "EoS Import File" (no code shows it)
inline constexpr int id_plot_options = 165;    // "Plotting Options" (no code shows it)
inline constexpr int id_plot_page = 121;       // a plot-options page (no code shows it)
inline constexpr int id_empty_page = 112;      // an empty page (no code shows it)

// ---- Common exit buttons of modal dialogs
inline constexpr int id_ok = 1;
inline constexpr int id_cancel = 2;

// ---- Fields of the shell's dialogs
inline constexpr int id_main_tab = 1011;       // in 111
inline constexpr int id_data_file = 1430;      // in 111: the data-file name
inline constexpr int id_data_grid = 1026;      // in 119
inline constexpr int id_pref_tab = 1300;       // in 161
inline constexpr int id_export_pmin = 1104, id_export_pmax = 1105, id_export_pstep = 1106;
inline constexpr int id_export_tmin = 1108, id_export_tmax = 1109, id_export_tstep = 1110;
inline constexpr int id_v0_grid = 1307;        // in 182
inline constexpr int id_d0_grid = 1429;        // in 181
inline constexpr int id_isotherm_grid = 1201;  // in 167
inline constexpr int id_isotherm_exit = 1202;
inline constexpr int id_working_picture = 1170;  // in 169, also its image
inline constexpr int id_working_bar = 1440, id_working_count = 1441, id_working_stop = 2;  // in 169
inline constexpr int id_fit_information = 1270;  // on every EoS page

// ---- Toolbars, their commands (also the string keys of the tooltips) and the menu
inline constexpr int id_toolbar_main = 30101;
inline constexpr int id_toolbar_plot = 30102;
inline constexpr int id_menu = 30001;
inline constexpr int id_help = 40002;
inline constexpr int id_about_cmd = 40004;
inline constexpr int id_exit = 40005;
inline constexpr int id_close = 40101;
inline constexpr int id_open = 40102;
inline constexpr int id_save = 40103;
inline constexpr int id_plot_preferences = 40104;
inline constexpr int id_print_plot = 40105;
inline constexpr int id_reset_plot = 40106;
inline constexpr int id_calculator = 40108;
inline constexpr int id_mark_point = 40109;
inline constexpr int id_export_plot = 40110;

// ---- Images
inline constexpr int id_window_icon = -1;

// ---- The five EoS pages, indexed by plot kind 1-5 (index 0 unused): the
// identifiers of each role on the page, its EoS tabs and its V-CV tab.
struct eos_page_ids {
  int page;                          // the page dialog
  int data_box, groups_label;
  std::array<int, 5> groups;         // data-group check boxes "1" to "5"
  int set_reference;                 // "Set Vo" ... "Set do"
  int tab;                           // tab control of the EoS and V-CV tabs
  std::array<int, 3> eos_tabs;       // EoS1-EoS3 dialogs
  int vcv_tab;                       // V-CV dialog
  int plot_box, x_label, y_label, x_menu, y_menu;
  int show_data, show_curves, isotherms, preferences;
};

struct eos_tab_ids {
  int active, group, load, save, export_eos, model;
  std::array<int, 3> order;          // "2nd", "3rd", "4th"
  int thermal, temp_ref, cross, q_compromise;
  int pressure_grid, thermal_grid, estimate, fit;
  int sig_p, sig_quantity, sig_t;
  int direction;                     // text entry of [uvw]/(hkl), 0 when none
  std::array<int, 3> pressure_columns, thermal_columns;  // column dialogs per tab
};

struct vcv_tab_ids {
  std::array<int, 3> eos;            // "Eos 1" to "Eos 3"
  int x_menu, y_menu, x_label, y_label, confidence;
};

inline constexpr std::array<eos_page_ids, 6> eos_pages = {{
    {},
    {117, 1147, 1148, {1107, 1113, 1114, 1110, 1111}, 1308, 1092, {158, 146, 152}, 104,
     1057, 1149, 1150, 1198, 1199, 1021, 1414, 1415, 1416},
    {118, 1151, 1152, {1122, 1123, 1124, 1126, 1127}, 1316, 1020, {106, 128, 131}, 170,
     1419, 1153, 1154, 1215, 1216, 1186, 1420, 1417, 1418},
    {120, 1155, 1156, {1134, 1135, 1139, 1140, 1141}, 1317, 1227, {140, 103, 137}, 193,
     1013, 1086, 1157, 1158, 1189, 1211, 1212, 1222, 1223},
    {123, 1159, 1160, {1142, 1143, 1180, 1181, 1184}, 1318, 1257, {142, 145, 149}, 178,
     1161, 1162, 1225, 1224, 1226, 1249, 1252, 1236, 1248},
    {174, 1163, 1164, {1302, 1329, 1330, 1331, 1332}, 1328, 1275, {105, 122, 136}, 171,
     1053, 1064, 1169, 1168, 1253, 1256, 1269, 1254, 1255},
}};

inline constexpr std::array<eos_tab_ids, 6> eos_tabs = {{
    {},
    {1046, 1112, 1237, 1190, 1200, 1047, {1048, 1049, 1051}, 1165, 1166, 1296, 1433, 1052, 1067,
     1056, 1066, 1182, 1183, 1203, 0, {151, 156, 162}, {153, 157, 172}},
    {1087, 1128, 1258, 1285, 1206, 1088, {1091, 1187, 1188}, 1089, 1090, 1297, 1432, 1194, 1195,
     1191, 1192, 1185, 1193, 1214, 0, {130, 150, 155}, {139, 154, 168}},
    {1228, 1133, 1405, 1406, 1229, 1230, {1231, 1232, 1233}, 1234, 1235, 1298, 1434, 1241, 1242,
     1238, 1239, 1240, 1251, 1261, 0, {114, 132, 127}, {115, 133, 129}},
    {1022, 1301, 1407, 1408, 1054, 1058, {1059, 1060, 1061}, 1062, 1063, 1303, 1435, 1262, 1263,
     1259, 1260, 1272, 1290, 1299, 0, {135, 143, 147}, {141, 144, 148}},
    {1276, 1333, 1409, 1410, 1277, 1278, {1279, 1280, 1281}, 1282, 1283, 1356, 1436, 1287, 1288,
     1286, 1289, 1304, 1305, 1306, 1384, {113, 125, 134}, {124, 126, 138}},
}};

inline constexpr std::array<vcv_tab_ids, 6> vcv_tabs = {{
    {},
    {{1172, 1178, 1179}, 1173, 1204, 1007, 1001, 1205},
    {{1171, 1207, 1208}, 1209, 1210, 1007, 1001, 1213},
    {{1243, 1244, 1245}, 1246, 1247, 1001, 1007, 1250},
    {{1264, 1265, 1266}, 1267, 1268, 1007, 1001, 1271},
    {{1291, 1292, 1293}, 1294, 1295, 1001, 1004, 1273},
}};

}  // namespace resid
