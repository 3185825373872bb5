/*
 * Builds the text the server answers with: the HTML score page, JSON arrays and replay states, UTC
 * dates and the download addresses of recordings. Every stored name, country and reason reaches
 * output only through HtmlEscaped or JsonEscaped. JsonEscaped uses Utf8Length to pass whole,
 * well-formed UTF-8 sequences through and to replace each broken byte.
 */
#include "server/ScorePages.h"

#include <ctime>

namespace {

// Length of the valid UTF-8 sequence at Text[I], or 0.
size_t Utf8Length(const std::string& Text, size_t I) {
  // The lead-byte ranges leave out 0xC0 and 0xC1, which can only start overlong forms, and 0xF5
  // and above, which would pass 0x10FFFF.
  const auto B = static_cast<unsigned char>(Text[I]);
  size_t N;
  uint32_t Min;
  if (B >= 0xC2 && B <= 0xDF) {
    N = 2;
    Min = 0x80;
  } else if (B >= 0xE0 && B <= 0xEF) {
    N = 3;
    Min = 0x800;
  } else if (B >= 0xF0 && B <= 0xF4) {
    N = 4;
    Min = 0x10000;
  } else {
    return 0;
  }
  if (I + N > Text.size()) return 0;
  // 0x7F >> N keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three and 0x07 for
  // four.
  uint32_t Code = B & (0x7F >> N);
  for (size_t K = 1; K < N; ++K) {
    const auto C = static_cast<unsigned char>(Text[I + K]);
    if ((C & 0xC0) != 0x80) return 0;
    Code = (Code << 6) | (C & 0x3F);
  }
  // Refuses overlong forms (E0 80 80 gives 0, under 0x800), values past the top (F4 90 80 80 gives
  // 0x110000) and surrogates (ED A0 80 gives 0xD800).
  if (Code < Min || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF)) return 0;
  return N;
}

}  // namespace

// Quotes are escaped as well as angle brackets and '&', so the result can stand in element text or
// inside a quoted attribute.
std::string HtmlEscaped(const std::string& Text) {
  std::string Out;
  Out.reserve(Text.size());
  for (char C : Text) {
    switch (C) {
      case '&':
        Out += "&amp;";
        break;
      case '<':
        Out += "&lt;";
        break;
      case '>':
        Out += "&gt;";
        break;
      case '"':
        Out += "&quot;";
        break;
      case '\'':
        Out += "&#39;";
        break;
      default:
        Out += C;
    }
  }
  return Out;
}

std::string JsonEscaped(const std::string& Text) {
  static const char kHex[] = "0123456789abcdef";
  std::string Out;
  Out.reserve(Text.size());
  for (size_t I = 0; I < Text.size(); ++I) {
    const auto B = static_cast<unsigned char>(Text[I]);
    if (B >= 0x80) {
      const size_t N = Utf8Length(Text, I);
      if (N == 0) {
        Out += "\\ufffd";
      } else {
        Out.append(Text, I, N);
        I += N - 1;
      }
      continue;
    }
    switch (B) {
      case '"':
        Out += "\\\"";
        break;
      case '\\':
        Out += "\\\\";
        break;
      case '\n':
        Out += "\\n";
        break;
      case '\r':
        Out += "\\r";
        break;
      case '\t':
        Out += "\\t";
        break;
      default:
        if (B < 0x20 || B == 0x7F || B == '<' || B == '>' || B == '&') {
          Out += "\\u00";
          Out += kHex[B >> 4];
          Out += kHex[B & 15];
        } else {
          Out += static_cast<char>(B);
        }
    }
  }
  return Out;
}

std::string ScoreDate(int64_t Time) {
  // Time is read as seconds since the epoch in UTC, so 86400 gives 1970-01-02. A time gmtime_r
  // cannot convert gives an empty date.
  const std::time_t T = static_cast<std::time_t>(Time);
  std::tm Utc{};
  if (!gmtime_r(&T, &Utc)) return "";
  char Buffer[32];
  std::strftime(Buffer, sizeof Buffer, "%Y-%m-%d", &Utc);
  return Buffer;
}

std::string ReplayFileAddress(int64_t Replay) {
  return "/replays/" + std::to_string(Replay) + ".tbr";
}

std::string ReplayStateJson(const TReplayState& State) {
  // kStatus is indexed by the enum's value, so its order has to match TReplayStatus: pending,
  // verified, refused.
  static const char* const kStatus[] = {"pending", "verified", "refused"};
  std::string Json = "{\"id\":" + std::to_string(State.Id) + ",\"status\":\"" +
                     kStatus[static_cast<int>(State.Status)] + "\"";
  // A pending state carries only id and status, for example {"id":7,"status":"pending"}. A
  // verified one adds the result and the download address, and a refused one adds the reason.
  if (State.Status == TReplayStatus::Verified)
    Json += ",\"name\":\"" + JsonEscaped(State.Name) + "\",\"country\":\"" +
            JsonEscaped(State.Country) + "\",\"score\":" + std::to_string(State.Score) +
            ",\"replay\":\"" + ReplayFileAddress(State.Id) + "\"";
  if (State.Status == TReplayStatus::Refused)
    Json += ",\"reason\":\"" + JsonEscaped(State.Reason) + "\"";
  return Json + "}\n";
}

std::string ScoreTablePage(const std::vector<TScoreRow>& Rows) {
  // Colours of the game's palette: the sky, the interface blue and gold, cream panels and
  // the outline brown.
  std::string Page =
      "<!DOCTYPE html>\n"
      "<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>Tallow Brackles - World high scores</title>\n"
      "<style>\n"
      "body { margin: 0; min-height: 100vh; font-family: 'Comic Neue', 'DejaVu Sans', sans-serif;"
      " color: #2a1c14;"
      " background: linear-gradient(#3d8fd6, #6db8ec 40%, #a9dcf7 75%, #d9f1fb); }\n"
      "h1 { margin: 0; padding: 24px 0 16px; text-align: center; color: #f6bf2e; font-size: 40px;"
      " text-shadow: 2px 2px 0 #2a1c14, -2px -2px 0 #2a1c14, 2px -2px 0 #2a1c14,"
      " -2px 2px 0 #2a1c14; }\n"
      "table { margin: 0 auto 32px; border-collapse: collapse; background: #fff3d4;"
      " border: 3px solid #2a1c14; min-width: 560px; }\n"
      "th { background: #2d78c8; color: #ffffff; padding: 8px 14px; text-align: left;"
      " border-bottom: 3px solid #1c5491; }\n"
      "td { padding: 6px 14px; border-bottom: 1px solid #e8d3a0; }\n"
      "tr:nth-child(even) td { background: #fffaec; }\n"
      "tr.top td { background: #ffe58a; font-weight: bold; }\n"
      "td.place, td.score, th.score { text-align: right; }\n"
      "td.verified a { color: #1c7a32; font-weight: bold; text-decoration: none; }\n"
      "td.verified a:hover { text-decoration: underline; }\n"
      "p.empty { text-align: center; font-size: 20px; }\n"
      "footer { text-align: center; padding-bottom: 24px; color: #1c5491; }\n"
      "</style>\n</head>\n<body>\n<h1>World high scores</h1>\n";
  // An empty list gets a message in place of a table with no rows.
  if (Rows.empty()) {
    Page += "<p class=\"empty\">No results yet. Be the first!</p>\n";
  } else {
    Page +=
        "<table>\n<thead><tr><th class=\"place\">Place</th><th>Name</th><th>Country</th>"
        "<th class=\"score\">Score</th><th>Date</th>"
        "<th title=\"Verified by playing the game's recording back\">Verified</th>"
        "</tr></thead>\n<tbody>\n";
    for (const TScoreRow& R : Rows) {
      // Rows placed 1 to 3 get the gold "top" style. The place comes from the row itself, not from
      // its position in the vector.
      Page += R.Place <= 3 ? "<tr class=\"top\">" : "<tr>";
      Page += "<td class=\"place\">" + std::to_string(R.Place) + "</td><td class=\"name\">" +
              HtmlEscaped(R.Name) + "</td><td class=\"country\">" + HtmlEscaped(R.Country) +
              "</td><td class=\"score\">" + std::to_string(R.Score) + "</td><td class=\"date\">" +
              ScoreDate(R.Time) + "</td><td class=\"verified\">" +
              (R.Replay > 0 ? "<a href=\"" + ReplayFileAddress(R.Replay) +
                                  "\" title=\"Verified: download the recording\">&#10003; replay</a>"
                            : std::string()) +
              "</td></tr>\n";
    }
    Page += "</tbody>\n</table>\n";
  }
  Page += "<footer>Tallow Brackles</footer>\n</body>\n</html>\n";
  return Page;
}

std::string ScoreTableJson(const std::vector<TScoreRow>& Rows) {
  std::string Json = "[";
  for (const TScoreRow& R : Rows) {
    // A size above 1 means an element already follows the '[', so a comma goes before each later
    // one.
    if (Json.size() > 1) Json += ",";
    Json += "\n{\"place\":" + std::to_string(R.Place) + ",\"name\":\"" + JsonEscaped(R.Name) +
            "\",\"country\":\"" + JsonEscaped(R.Country) +
            "\",\"score\":" + std::to_string(R.Score) + ",\"date\":\"" + ScoreDate(R.Time) +
            "\",\"verified\":" + (R.Replay > 0 ? "true,\"replay\":\"" + ReplayFileAddress(R.Replay) + "\"" : "false") + "}";
  }
  // An empty list gives "[]" on one line; otherwise the closing bracket gets its own line.
  Json += Rows.empty() ? "]\n" : "\n]\n";
  return Json;
}
