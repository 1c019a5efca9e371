// The user-interface string table and its language ids.
#include "music/strings/UIStrings.h"

#include <array>

namespace pv {

namespace {

// One row of the table that routes a language-file text to its place. Single fields are reached
// through a member pointer. The six tips and the six inversion names are reached through a null
// pointer plus an index, because a member pointer cannot name an array element.
struct Entry
{
    // The language-file id. kEntries lists the ids in ascending order and none repeats, so the
    // first match in SetUIStringById is the only one.
    int id;
    // SetUIStringById chooses between the tip array and the inversion-name array by the id alone
    // (5311..5316 for tips). An element entry moved outside that range lands in StrInversionNames.
    QString UIStringTable::*field; // null for an element of StrTips or StrInversionNames
    // -1 and unread when field is set. Otherwise an element number, 0..5, which must stay below
    // the six elements each array holds.
    int index;
    const char* suffix;
};

// clang-format off
constexpr Entry kEntries[] = {
    {5, &UIStringTable::StrFile, -1, ""},
    {22, &UIStringTable::StrReports, -1, ""},
    {42, &UIStringTable::StrViewExercise, -1, ""},
    {44, &UIStringTable::StrViewSetup, -1, ""},
    {46, &UIStringTable::StrViewResults, -1, ""},
    {47, &UIStringTable::StrViewUserOverview, -1, ""},
    {80, &UIStringTable::StrHelp, -1, ""},
    {90, &UIStringTable::StrOK, -1, ""},
    {92, &UIStringTable::StrChange, -1, ""},
    {93, &UIStringTable::StrCancel, -1, ""},
    {95, &UIStringTable::StrClose, -1, ""},
    {96, &UIStringTable::StrPreview, -1, ""},
    {97, &UIStringTable::StrPrint, -1, ""},
    {98, &UIStringTable::StrSaveResultsQuery, -1, ""},
    {102, &UIStringTable::StrNoDevice, -1, ""},
    {110, &UIStringTable::StrRhythm, -1, ""},
    {132, &UIStringTable::StrVolume, -1, ""},
    {137, &UIStringTable::StrPlay, -1, ""},
    {212, &UIStringTable::StrIdentText1, -1, ""},
    {213, &UIStringTable::StrIdentText2, -1, ""},
    {220, &UIStringTable::StrIdentFormat1, -1, ""},
    {230, &UIStringTable::StrScore, -1, ""},
    {233, &UIStringTable::StrComparisonText2, -1, ""},
    {235, &UIStringTable::StrIdentText3, -1, ""},
    {236, &UIStringTable::StrIdentText4, -1, ""},
    {237, &UIStringTable::StrIdentText5, -1, ""},
    {240, &UIStringTable::StrTotal, -1, ""},
    {267, &UIStringTable::StrMicInput, -1, ""},
    {268, &UIStringTable::StrItemSuffix, -1, ""},
    {396, &UIStringTable::StrProgressionCaption1, -1, ""},
    {397, &UIStringTable::StrProgressionCaption2, -1, ""},
    {398, &UIStringTable::StrProgressionCaption3, -1, ""},
    {510, &UIStringTable::StrChordPageText, -1, ""},
    {615, &UIStringTable::StrComparisonText, -1, ""},
    {805, &UIStringTable::StrStop, -1, ""},
    {811, &UIStringTable::StrRhythmVerdict1, -1, ""},
    {812, &UIStringTable::StrRhythmVerdict2, -1, ""},
    {813, &UIStringTable::StrRhythmVerdict3, -1, ""},
    {814, &UIStringTable::StrRhythmVerdictFormat, -1, ""},
    {815, &UIStringTable::StrRhythmText1, -1, ""},
    {816, &UIStringTable::StrRhythmVerdict4, -1, ""},
    {820, &UIStringTable::StrRhythmText2, -1, ""},
    {831, &UIStringTable::StrRhythmText3, -1, ""},
    {832, &UIStringTable::StrRhythmText4, -1, ""},
    {835, &UIStringTable::StrRhythmText5, -1, ""},
    {942, &UIStringTable::StrRhythmSetupMessage, -1, ""},
    {1502, &UIStringTable::StrInversion, -1, ""},
    {1510, nullptr, 0, ""}, // StrInversionNames[0]
    {1511, nullptr, 1, ""}, // StrInversionNames[1]
    {1512, nullptr, 2, ""}, // StrInversionNames[2]
    {1513, nullptr, 3, ""}, // StrInversionNames[3]
    {1514, nullptr, 4, ""}, // StrInversionNames[4]
    {1515, nullptr, 5, ""}, // StrInversionNames[5]
    {1805, &UIStringTable::StrIdentFormat2, -1, ""},
    {1810, &UIStringTable::StrIdentText6, -1, ""},
    {1815, &UIStringTable::StrIdentText7, -1, ""},
    {1816, &UIStringTable::StrIdentText8, -1, ""},
    {1945, &UIStringTable::StrMelodyRangeMessage, -1, ""},
    {4020, &UIStringTable::StrImportUserFormat, -1, ""},
    {4022, &UIStringTable::StrImportMessage1, -1, ""},
    {4024, &UIStringTable::StrImportCopyFailed, -1, ""},
    {4026, &UIStringTable::StrImportMessage2, -1, ""},
    {4028, &UIStringTable::StrImportDamagedFormat, -1, ""},
    {4030, &UIStringTable::StrImportTutorRefused, -1, ""},
    {4032, &UIStringTable::StrImportNotATutorName, -1, ""},
    {4034, &UIStringTable::StrImportTutorDamaged, -1, ""},
    {4036, &UIStringTable::StrImportTooLarge, -1, ""},
    {4038, &UIStringTable::StrFileNotWritten, -1, ""},
    {4040, &UIStringTable::StrFolderNotMade, -1, ""},
    {4042, &UIStringTable::StrExportDoneFormat, -1, ""},
    {4044, &UIStringTable::StrImportDoneFormat, -1, ""},
    {4046, &UIStringTable::StrImportTutorCopiedFormat, -1, ""},
    {4048, &UIStringTable::StrImportTutorKeptFormat, -1, ""},
    {4108, &UIStringTable::StrReportMessage, -1, ""},
    {4112, &UIStringTable::StrExportFormat, -1, ""},
    {4300, &UIStringTable::StrStepInfoFormat, -1, ""},
    {4304, &UIStringTable::StrTutorProgressFormat1, -1, ""},
    {4306, &UIStringTable::StrTutorProgress, -1, ""},
    {4307, &UIStringTable::StrTutorProgressFormat2, -1, ""},
    {4312, &UIStringTable::StrStepEndText1, -1, ""},
    {4314, &UIStringTable::StrStepEndText2, -1, ""},
    {4316, &UIStringTable::StrStepEndText3, -1, ""},
    {4318, &UIStringTable::StrStepEndText4, -1, ""},
    {4320, &UIStringTable::StrStepEndVerdict1, -1, ""},
    {4322, &UIStringTable::StrStepEndVerdict2, -1, ""},
    {4324, &UIStringTable::StrStepEndVerdict3, -1, ""},
    {4340, &UIStringTable::StrTutorMessage, -1, ""},
    {4370, &UIStringTable::StrTutorChooserFormat, -1, ""},
    {4513, &UIStringTable::StrResultsText, -1, ""},
    {4516, &UIStringTable::StrStatisticsText, -1, ""},
    {4522, &UIStringTable::StrDeleteResultsFormat, -1, ""},
    {4524, &UIStringTable::StrDeleteResultsCaption, -1, ""},
    {5005, &UIStringTable::StrMessageTitle, -1, ""},
    {5006, &UIStringTable::StrDelayTest, -1, ""},
    {5007, &UIStringTable::StrProgramTitle, -1, ""},
    {5008, &UIStringTable::StrSaveResultsCaption, -1, ""},
    {5010, &UIStringTable::StrFileNotFound, -1, ""},
    {5015, &UIStringTable::StrSetupFileInvalid, -1, ""},
    {5019, &UIStringTable::StrSaveSetupQuery, -1, ""},
    {5020, &UIStringTable::StrMidiInOpenError, -1, ""},
    {5021, &UIStringTable::StrMidiOutOpenError, -1, ""},
    {5022, &UIStringTable::StrNoMidiOutDevice, -1, ""},
    {5023, &UIStringTable::StrSettingsQuery, -1, ""},
    {5025, &UIStringTable::StrExportCopyFailed, -1, ""},
    {5027, &UIStringTable::StrResultFile, -1, ""},
    {5030, &UIStringTable::StrUserNamePrompt, -1, ""},
    {5031, &UIStringTable::StrChordFile, -1, ""},
    {5032, &UIStringTable::StrFileBusy, -1, ""},
    {5033, &UIStringTable::StrUserFile, -1, ""},
    {5035, &UIStringTable::StrStatisticsText2, -1, ""},
    {5038, &UIStringTable::StrSettingsFile, -1, ""},
    {5042, &UIStringTable::StrPurgeResultsFormat, -1, ""},
    {5112, &UIStringTable::StrWizardNext, -1, ""},
    {5115, &UIStringTable::StrWizardFinish, -1, ""},
    {5309, &UIStringTable::StrHideTip, -1, ""},
    {5311, nullptr, 0, ""}, // StrTips[0]
    {5312, nullptr, 1, ""}, // StrTips[1]
    {5313, nullptr, 2, ""}, // StrTips[2]
    {5314, nullptr, 3, ""}, // StrTips[3]
    {5315, nullptr, 4, ""}, // StrTips[4]
    {5316, nullptr, 5, ""}, // StrTips[5]
    {5318, &UIStringTable::StrTipHint, -1, ""},
    {5320, &UIStringTable::StrLinkNotOpened, -1, ""},
    {6000, &UIStringTable::StrReportText0, -1, ""},
    {6001, &UIStringTable::StrReportText1, -1, ""},
    {6002, &UIStringTable::StrReportText2, -1, ""},
    {6003, &UIStringTable::StrReportText3, -1, ""},
    {6004, &UIStringTable::StrReportText4, -1, ""},
    {6006, &UIStringTable::StrReportLabel1, -1, ":"},
    {6008, &UIStringTable::StrReportLabel2, -1, ":"},
    {6010, &UIStringTable::StrReportText5, -1, ""},
    {6012, &UIStringTable::StrReportText6, -1, ""},
    {6014, &UIStringTable::StrReportText7, -1, ""},
    {6016, &UIStringTable::StrReportText8, -1, ""},
    {6020, &UIStringTable::StrPreviewFormat, -1, ""},
    {6022, &UIStringTable::StrPreviewHint1, -1, ""},
    {6024, &UIStringTable::StrPreviewHint2, -1, ""},
    {6026, &UIStringTable::StrPreviewHint3, -1, ""},
    {6028, &UIStringTable::StrPreviewHint4, -1, ""},
    {6030, &UIStringTable::StrPreviewHint5, -1, ""},
    {6032, &UIStringTable::StrPreviewHint6, -1, ""},
    {6034, &UIStringTable::StrPreviewHint7, -1, ""},
    {6040, &UIStringTable::StrReportNotWritten, -1, ""},
    {6050, &UIStringTable::StrPreparingReports, -1, "..."},
};
// clang-format on

constexpr std::array<int, std::size(kEntries)> MakeIds()
{
    // The size comes from kEntries at compile time, so adding a row needs no other edit. The
    // value-initialisation keeps the function usable in a constant expression.
    std::array<int, std::size(kEntries)> ids{};
    // Copies the ids in table order. The ascending order promised by UIStringIds holds only while
    // kEntries stays sorted.
    for (std::size_t i = 0; i < ids.size(); ++i)
        ids[i] = kEntries[i].id;
    // Returned by value at compile time. No table work runs at start-up.
    return ids;
}

// A namespace-scope constant, so it lives for the whole program. This is what lets UIStringIds
// hand out a span over it.
constexpr auto kIds = MakeIds();

} // namespace

// Only these two fields get a text before the language file is read. Every other field stays an
// empty QString until SetUIStringById fills it.
void SetUIStringDefaults(UIStringTable& table)
{
    // The file-not-found message and the error caption can be shown before any language text is
    // loaded.
    table.StrFileNotFound = QStringLiteral("File does not exist:");
    table.StrMessageTitle = QStringLiteral("Error");
}

// A linear scan over the roughly 145 rows. Calling it again with the same id overwrites the
// earlier text.
bool SetUIStringById(UIStringTable& table, int id, const QString& text)
{
    // Iterates kEntries directly rather than kIds, because the row also carries the target and the
    // suffix.
    for (const Entry& e : kEntries) {
        // Rows with other ids are skipped. A match ends the search at the return below.
        if (e.id != id)
            continue;
        // The suffix is added on every store. For example, id 6006 with text "Name" stores
        // "Name:", and id 6050 with "Preparing" stores "Preparing...". An empty text still stores
        // the bare suffix.
        const QString value = text + QLatin1String(e.suffix);
        // A non-null member pointer means a plain field. The null rows are 5311..5316 (tips) and
        // 1510..1515 (inversion names), told apart by the id range.
        if (e.field != nullptr)
            table.*(e.field) = value;
        else if (id >= 5311 && id <= 5316)
            table.StrTips[e.index] = value;
        else
            table.StrInversionNames[e.index] = value;
        // True as soon as one row has taken the text.
        return true;
    }
    // An id without a row leaves the table untouched. The caller can then skip or report the
    // language-file line.
    return false;
}

// The caller can walk these ids to know which language-file entries the table reads.
std::span<const int> UIStringIds()
{
    // The span views static storage, so it stays valid after the call and never needs copying.
    return kIds;
}

} // namespace pv
