#include "common/language_code.h"

#include <windows.h>

namespace lumo {
namespace {

constexpr LCID kChinesePrc = 2052;
constexpr LCID kPortugueseBrazil = 1046;

struct Language {
  LCID id;  // below 256 a primary language, else a whole locale
  const char* code;
};

// Where an id appears twice, its first row counts.
constexpr Language kLanguages[] = {
    {1, "ar"},        {2, "bg"},          {3, "ca"},        {2052, "zh"},     {4, "zh_TW"},
    {5, "cs"},        {6, "da"},          {7, "de"},        {8, "el"},        {9, "en"},
    {10, "es"},       {11, "fi"},         {12, "fr"},       {13, "iw"},       {14, "hu"},
    {15, "is"},       {16, "it"},         {17, "ja"},       {18, "ko"},       {19, "nl"},
    {20, "no"},       {21, "pl"},         {22, "pt"},       {23, "rm"},       {24, "ro"},
    {25, "ru"},       {26, "sh"},         {27, "sk"},       {28, "sq"},       {29, "sv"},
    {30, "th"},       {31, "tr"},         {32, "ur"},       {33, "in"},       {34, "uk"},
    {35, "be"},       {36, "sl"},         {37, "et"},       {38, "lv"},       {39, "lt"},
    {41, "fa"},       {42, "vi"},         {45, "eu"},       {47, "mk"},       {50, "tn"},
    {52, "xh"},       {53, "zu"},         {54, "af"},       {56, "fo"},       {57, "hi"},
    {58, "mt"},       {60, "gd"},         {1025, "ar_SA"},  {1026, "bg_BG"},  {1027, "ca_ES"},
    {1028, "zh_TW"},  {1029, "cs_CZ"},    {1030, "da_DK"},  {1031, "de_DE"},  {1032, "el_GR"},
    {1033, "en_US"},  {1034, "es_ES"},    {1035, "fi_FI"},  {1036, "fr_FR"},  {1037, "iw_IL"},
    {1038, "hu_HU"},  {1039, "is_IS"},    {1040, "it_IT"},  {1041, "ja_JP"},  {1042, "ko_KR"},
    {1043, "nl_NL"},  {1044, "no_NO"},    {1045, "pl_PL"},  {1046, "pt_BR"},  {1047, "rm_CH"},
    {1048, "ro_RO"},  {1049, "ru_RU"},    {1050, "hr_HR"},  {1051, "sk_SK"},  {1052, "sq_AL"},
    {1053, "sv_SE"},  {1054, "th_TH"},    {1055, "tr_TR"},  {1056, "ur"},     {1057, "in_ID"},
    {1058, "uk_UA"},  {1059, "be_BY"},    {1060, "sl_SI"},  {1061, "et_EE"},  {1062, "lv_LV"},
    {1063, "lt_LT"},  {1065, "fa_IR"},    {1066, "vi_VN"},  {1069, "eu_ES"},  {1071, "mk_MK"},
    {1073, "ts"},     {1074, "tn_BW"},    {1076, "xh"},     {1077, "zu"},     {1078, "af_ZA"},
    {1080, "fo_FO"},  {1081, "hi_IN"},    {1082, "mt_MT"},  {1084, "gd_GB"},  {1085, "yi"},
    {1086, "ms_MY"},  {1089, "sw_KE"},    {2049, "ar_IQ"},  {2052, "zh_CN"},  {2055, "de_CH"},
    {2057, "en_GB"},  {2058, "es_MX"},    {2060, "fr_BE"},  {2064, "it_CH"},  {2066, "ko_KR"},
    {2067, "nl_BE"},  {2068, "no_NO_NY"}, {2070, "pt_PT"},  {2072, "ro_MD"},  {2073, "ru_MD"},
    {2074, "sh_YU"},  {2077, "sv_FI"},    {2108, "ga_IE"},  {2110, "ms_BN"},  {3073, "ar_EG"},
    {3076, "zh_HK"},  {3079, "de_AT"},    {3081, "en_AU"},  {3082, "es_ES"},  {3084, "fr_CA"},
    {3098, "sr_YU"},  {4097, "ar_LY"},    {4100, "zh_SG"},  {4103, "de_LU"},  {4105, "en_CA"},
    {4106, "es_GT"},  {4108, "fr_CH"},    {5121, "ar_DZ"},  {5124, "zh_MO"},  {5127, "de_LI"},
    {5129, "en_NZ"},  {5130, "es_CR"},    {5132, "fr_LU"},  {6145, "ar_MA"},  {6153, "en_IE"},
    {6154, "es_PA"},  {6156, "fr_MC"},    {7169, "ar_TN"},  {7177, "en_ZA"},  {7178, "es_DO"},
    {8193, "ar_OM"},  {8201, "en_JM"},    {8202, "es_VE"},  {9217, "ar_YE"},  {9225, "en"},
    {9226, "es_CO"},  {10241, "ar_SY"},   {10249, "en_BZ"}, {10250, "es_PE"}, {11265, "ar_JO"},
    {11273, "en_TT"}, {11274, "es_AR"},   {12289, "ar_LB"}, {12297, "en_ZW"}, {12298, "es_EC"},
    {13313, "ar_KW"}, {13321, "en_PH"},   {13322, "es_CL"}, {14337, "ar_AE"}, {14346, "es_UY"},
    {15361, "ar_BH"}, {15370, "es_PY"},   {16385, "ar_QA"}, {16394, "es_BO"}, {17418, "es_SV"},
    {18442, "es_HN"}, {19466, "es_NI"},   {20490, "es_PR"},
};

const char* FindCode(LCID id) {
  for (const Language& language : kLanguages) {
    if (language.id == id) return language.code;
  }
  return nullptr;
}

}  // namespace

std::string_view GetLocaleLanguageCode() {
  const LCID locale = GetThreadLocale();
  // These two have a translation apart from that of their primary language.
  const bool standsAlone = locale == kChinesePrc || locale == kPortugueseBrazil;

  const char* code = standsAlone ? nullptr : FindCode(LOBYTE(locale));
  if (!code) code = FindCode(locale);
  return code ? code : "en";
}

}  // namespace lumo
