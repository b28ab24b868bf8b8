// The three judged rounds of the contest, one row each (the fields are
// described in contest/rounds.h). They differ in their titles, stored keys,
// score fields, log lines, the wait after the star and the opponent's first
// star slot.
#include "contest/rounds.h"
#include "shell/pref_keys.h"

namespace bride {

namespace {
using D = Velmora_Dressup;
using R = Velmora_Random;
}  // namespace

// Rows that drive the shared round code: roundOpening moves the title and calls scoreDraw,
// drawScores stores the draws and starts winner, and roundWinner awards the star and starts next,
// which chains one row to the following one. This row is opened from StageObjects_fun with
// fromStage true, so its previousTitle and openingLog are not read.
const RoundDef kDressUpRound{
    .title = "DressUpText",
    .previousTitle = "",
    .openingLog = "",
    .key1 = keys::DressUp_Score_Char1,
    .key2 = keys::DressUp_Score_Char2,
    .score1 = &D::Char1_DressScore,
    .score2 = &D::Char2_DressScore,
    .acceptLog1 = "DressUp_Score_Char1_",
    .acceptLog2 = "DressUp_Score_Char2_",
    .rejectLog1 = "else_DressUp_Score_Char1_",
    .rejectLog2 = "else_DressUp_Score_Char2_",
    .afterStarWait = 0.1,
    .opponentSlot0 = {1.187f, 7.792f, 0},
    .scoreDraw = &R::DressUp_Score,
    .winnerName = "DressUp_Winner",
    .winner = &R::DressUp_Winner,
    .nextName = "MakeUpScoring_fun",
    .next = &R::MakeUpScoring_fun,
};

// previousTitle has to be the title of the row before, because resetBoard hides that sprite before
// this title moves in.
const RoundDef kMakeUpRound{
    .title = "MakeUpText",
    .previousTitle = "DressUpText",
    .openingLog = "",
    .key1 = keys::Makeup_Score_Char1,
    .key2 = keys::Makeup_Score_Char2,
    .score1 = &D::Char1_MakeupScore,
    .score2 = &D::Char2_MakeupScore,
    .acceptLog1 = "",
    .acceptLog2 = "",
    .rejectLog1 = "else_Makeup_Score_Char1_",
    .rejectLog2 = "else_Makeup_Score_Char2_",
    .afterStarWait = 0.1,
    .opponentSlot0 = {1.187f, 7.792f, 0},
    .scoreDraw = &R::MakeUp_Score,
    .winnerName = "MakeUp_Winner",
    .winner = &R::MakeUp_Winner,
    .nextName = "JewelleryScoring_fun",
    .next = &R::JewelleryScoring_fun,
};

// The null next makes roundWinner clear the stage and start Progress_Score instead of another
// round. opponentSlot0 matters here only if the opponent wins this round after losing the first
// two, since otherwise her slot 0 is already filled.
const RoundDef kJewelleryRound{
    .title = "JewelleryText",
    .previousTitle = "MakeUpText",
    .openingLog = "Test_7",
    .key1 = keys::Jewellery_Score_Char1,
    .key2 = keys::Jewellery_Score_Char2,
    .score1 = &D::Char1_JewelleryScore,
    .score2 = &D::Char2_JewelleryScore,
    .acceptLog1 = "",
    .acceptLog2 = "",
    .rejectLog1 = "",
    .rejectLog2 = "",
    .afterStarWait = 0.2,
    .opponentSlot0 = {1.187f, 7.79f, 0},
    .scoreDraw = &R::Jewellery_Score,
    .winnerName = "Jewellery_Winner",
    .winner = &R::Jewellery_Winner,
    .nextName = "",
    .next = nullptr,
};

}  // namespace bride
