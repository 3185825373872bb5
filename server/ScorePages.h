#pragma once
// The world table as the browser and scripts see it: an HTML page in the game's colours
// and the same rows as JSON. Every stored text is escaped on the way out.

#include <string>
#include <vector>

#include "server/ScoreStore.h"

// & < > " ' as character references.
std::string HtmlEscaped(const std::string& Text);
// The inside of a JSON string: quote, backslash and control characters escaped, and
// < > & as \u escapes so the text is also safe inside a page. Bytes of 0x80 and above
// that are not valid UTF-8 become U+FFFD.
std::string JsonEscaped(const std::string& Text);
// "YYYY-MM-DD" in UTC.
std::string ScoreDate(int64_t Time);

// "/replays/ID.tbr": where a verified row's recording is downloaded.
std::string ReplayFileAddress(int64_t Replay);
// {"id":7,"status":"pending"}, {"id":7,"status":"verified","name":...,"country":...,
// "score":...,"replay":"/replays/7.tbr"} or {"id":7,"status":"refused","reason":"..."}.
std::string ReplayStateJson(const TReplayState& State);

// A verified row marked, with a link to its recording.
std::string ScoreTablePage(const std::vector<TScoreRow>& Rows);
// [{"place":1,"name":"...","country":"...","score":123,"date":"YYYY-MM-DD",
//   "verified":true,"replay":"/replays/7.tbr"}, ...]; "verified":false and no "replay"
// for a row no recording verified.
std::string ScoreTableJson(const std::vector<TScoreRow>& Rows);
