/*
 * Answers each platform question during playback from the current frame's queues of recorded
 * answers. BeginFrame decodes one frame of the tape into FAnswers, and each answering method pops
 * from its queue through Take. Take keeps the last answer of each kind as a fallback and notes the
 * first frame where the game asked more than was recorded; EndFrame notes the reverse. Calls from
 * threads other than the constructing one get the last answer without consuming anything. Network
 * workers block in Ended until DeliverUpload or StopUploads releases them, so requests finish in
 * the frame the recording says.
 */
#include "platform/replay/PlaybackPlatform.h"

#include <algorithm>

// The constructing thread becomes the game thread that OnGameThread compares against, so the
// platform has to be built on the thread that later runs the frames.
TPlaybackPlatform::TPlaybackPlatform(const TReplay& Replay, TPlatform* Viewer)
    : FReplay(Replay),
      FViewer(Viewer),
      FThread(std::this_thread::get_id()),
      FWindow(*this),
      FClock(*this),
      FKeyboard(*this),
      FJoystick(*this),
      FFonts(*this),
      FHttp(*this) {}

// Every queue is reset first, so answers the previous frame left unasked are dropped rather than
// carried over. A frame index past the recording leaves all queues empty, and each question then
// gets its fallback.
void TPlaybackPlatform::BeginFrame(size_t I) {
  FFrame = I;
  FAnswers = TFrameAnswers();
  if (I >= FReplay.FrameCount()) return;
  const uint32_t Begin = FReplay.FrameBegin(I);
  // The frame's bytes run from FrameBegin(I) up to FrameEnd[I]: a frame beginning at 120 and
  // ending at 180 hands the reader 60 bytes.
  FReader.ReadFrame(FReplay.Tape.data() + Begin, FReplay.FrameEnd[I] - Begin, FAnswers);
}

void TPlaybackPlatform::EndFrame() {
  // Only the first difference is kept, so once Take or TextExtent has noted one, later frames are
  // not checked.
  if (!FAskedDifference.empty() || FAnswers.Size() == 0) return;
  // The name comes from the first non-empty queue in this fixed order, so leftover ticks and
  // events report only the clock. Leftover kinds not listed get the general window-system wording.
  const char* What = !FAnswers.Ticks.empty()          ? "clock"
                     : !FAnswers.Events.empty()       ? "window's events"
                     : !FAnswers.KeyTables.empty()    ? "key table"
                     : !FAnswers.Foreground.empty()   ? "foreground window"
                     : !FAnswers.CursorPos.empty()    ? "pointer position"
                     : !FAnswers.Present.empty()      ? "picture's presentation"
                     : !FAnswers.JoystickRead.empty() ? "joystick"
                                                      : "window system";
  FAskedDifference = "frame " + std::to_string(FFrame) + ": the recording answered the " + What +
                     " more often than the game asked";
}

// The Uploads queue is shared with Ended on the game thread. An outcome taken here goes to a
// waiting worker instead, one per call.
bool TPlaybackPlatform::DeliverUpload() {
  if (FAnswers.Uploads.empty()) return false;
  FHttp.Deliver(FAnswers.Uploads.front());
  FAnswers.Uploads.pop_front();
  return true;
}

// Pops one recorded flag per call. Unlike Take, this notes no difference and keeps no fallback;
// nullopt means the frame holds no such flag.
std::optional<bool> TPlaybackPlatform::RecordingSent() {
  if (FAnswers.RecordingSent.empty()) return std::nullopt;
  const bool Sent = FAnswers.RecordingSent.front();
  FAnswers.RecordingSent.pop_front();
  return Sent;
}

std::vector<std::string> TPlaybackPlatform::SentRequests() const {
  // Workers append to FSent under this same mutex in Get, so the read has to lock too. The vector
  // is returned by value.
  std::lock_guard<std::mutex> Lock(FHttp.FMutex);
  return FHttp.FSent;
}

template <class T>
T TPlaybackPlatform::Take(std::deque<T>& Queue, T& Last, const char* What) {
  // Other threads get the last answer and consume nothing.
  if (!OnGameThread()) return Last;
  if (!Queue.empty()) {
    Last = std::move(Queue.front());
    Queue.pop_front();
  } else if (FAskedDifference.empty()) {
    FAskedDifference = "frame " + std::to_string(FFrame) + ": the game asked the " + What +
                       " more often than the recording did";
  }
  return Last;
}

bool TPlaybackWindow::CreateMainWindow(const std::string& Title, int32_t ClientWidth,
                                       int32_t ClientHeight, std::string& Error) {
  // A recorded failure returns its recorded error text and opens no viewer window.
  const auto [Ok, Recorded] = FOwner.Take(FOwner.FAnswers.CreateWindow, FOwner.FCreate, "window");
  if (!Ok) {
    Error = Recorded;
    return false;
  }
  if (FOwner.FViewer) {
    std::string ViewerError;
    // A viewer failure after a recorded success is thrown as EReplayError rather than returned, so
    // the game's answer stays the recorded one.
    if (!FOwner.FViewer->Window().CreateMainWindow(Title, ClientWidth, ClientHeight, ViewerError))
      throw EReplayError(ViewerError);
  }
  return true;
}

bool TPlaybackWindow::SetFullScreen(bool) {
  // The requested state is ignored; the answer is the recorded outcome, or true before any
  // recording of it.
  return FOwner.Take(FOwner.FAnswers.FullScreen, FOwner.FFullScreen, "full-screen switch");
}

TWindowPlacement TPlaybackWindow::GetPlacement() {
  return FOwner.Take(FOwner.FAnswers.Placement, FOwner.FPlacement, "window placement");
}

bool TPlaybackWindow::IsForeground() {
  return FOwner.Take(FOwner.FAnswers.Foreground, FOwner.FForeground, "foreground window");
}

int32_t TPlaybackWindow::ShowCursor(bool) {
  // Returns the recorded display counter and changes no pointer. The fallback starts at 0.
  return FOwner.Take(FOwner.FAnswers.ShowCursor, FOwner.FCursorCounter, "pointer counter");
}

void TPlaybackWindow::ClientOrigin(int32_t& X, int32_t& Y) {
  std::tie(X, Y) = FOwner.Take(FOwner.FAnswers.ClientOrigin, FOwner.FOrigin, "window origin");
}

void TPlaybackWindow::GetCursorPos(int32_t& X, int32_t& Y) {
  std::tie(X, Y) = FOwner.Take(FOwner.FAnswers.CursorPos, FOwner.FCursor, "pointer position");
}

int32_t TPlaybackWindow::RefreshRate() {
  return FOwner.Take(FOwner.FAnswers.RefreshRate, FOwner.FRefresh, "refresh rate");
}

int32_t TPlaybackWindow::PacedRate() {
  // Before any recorded answer, this falls back to 60, while RefreshRate falls back to 0.
  return FOwner.Take(FOwner.FAnswers.PacedRate, FOwner.FPaced, "paced rate");
}

std::vector<TDisplayMode> TPlaybackWindow::DisplayModes() {
  return FOwner.Take(FOwner.FAnswers.DisplayModes, FOwner.FModes, "display modes");
}

bool TPlaybackWindow::Present(const uint32_t* Pixels, int32_t Width, int32_t Height,
                              int32_t PitchBytes, bool WaitVBlank) {
  // The viewer's result is ignored and the recorded one is returned, so a viewer problem cannot
  // change the game.
  if (FOwner.FViewer)
    FOwner.FViewer->Window().Present(Pixels, Width, Height, PitchBytes, WaitVBlank);
  return FOwner.Take(FOwner.FAnswers.Present, FOwner.FPresent, "picture's presentation");
}

bool TPlaybackWindow::PollEvent(TPlatformEvent& Event) {
  if (FOwner.FViewer) {
    // The viewer's own events only say when to stop watching.
    TPlatformEvent Seen;
    // All of the viewer's pending events are drained on every call, only to catch a close request
    // or key 27. None of them reach the game.
    while (FOwner.FViewer->Window().PollEvent(Seen)) {
      if (Seen.Kind == TEventKind::CloseRequest ||
          (Seen.Kind == TEventKind::KeyDown && Seen.Key == 27))
        FOwner.FViewerClosed = true;
    }
  }
  // The fallback is a fresh empty optional, not a kept event. Once the frame's events are used up,
  // the game is told there are none.
  std::optional<TPlatformEvent> None;
  const std::optional<TPlatformEvent> Next = FOwner.Take(FOwner.FAnswers.Events, None, "events");
  if (!Next) return false;
  Event = *Next;
  return true;
}

uint32_t TPlaybackClock::Ticks() {
  // Other threads read the atomic copy stored below after each take, so they see the game's latest
  // time without touching the queue.
  if (!FOwner.OnGameThread()) return FOwner.FLastTicks.load();
  const uint32_t Now = FOwner.Take(FOwner.FAnswers.Ticks, FOwner.FTicks, "clock");
  FOwner.FLastTicks.store(Now);
  return Now;
}

void TPlaybackKeyboard::ReadKeyTable(uint8_t Table[256]) {
  // Table must hold 256 bytes. All of them are overwritten with the recorded table, or with the
  // previous one beyond the recording.
  const std::array<uint8_t, 256> Keys =
      FOwner.Take(FOwner.FAnswers.KeyTables, FOwner.FKeys, "key table");
  std::copy(Keys.begin(), Keys.end(), Table);
}

int32_t TPlaybackJoystick::Count() {
  return FOwner.Take(FOwner.FAnswers.JoystickCount, FOwner.FJoysticks, "joystick count");
}

bool TPlaybackJoystick::Open(int32_t, TJoystickCaps& Caps) {
  const auto Answer = FOwner.Take(FOwner.FAnswers.JoystickOpen, FOwner.FJoystickOpen, "joystick");
  // The index is ignored, and Caps is written only when the recorded open succeeded.
  if (Answer.first) Caps = Answer.second;
  return Answer.first;
}

bool TPlaybackJoystick::Read(TJoystickPosition& Position) {
  const auto Answer = FOwner.Take(FOwner.FAnswers.JoystickRead, FOwner.FJoystickRead, "joystick");
  if (Answer.first) Position = Answer.second;
  return Answer.first;
}

TFontHandle TPlaybackFonts::OpenFont(const std::string& Face, int32_t Size, bool Bold) {
  // The handle is the recorded one, not a real font. Its size is kept for TextExtent's estimate,
  // and a viewer opens a real font mapped from the handle for DrawText.
  const TFontHandle Font = FOwner.Take(FOwner.FAnswers.OpenFont, FOwner.FFont, "fonts");
  FSizes[Font] = Size;
  if (FOwner.FViewer) FViewerFonts[Font] = FOwner.FViewer->Fonts().OpenFont(Face, Size, Bold);
  return Font;
}

void TPlaybackFonts::TextExtent(TFontHandle Font, const std::string& Text, int32_t& Width,
                                int32_t& Height) {
  // Measurements come from the replay's table keyed by font handle and text, not from the frame's
  // queue, so the order and count of measurements do not matter.
  const auto Found = FOwner.FReplay.TextExtents.find({Font, Text});
  if (Found != FOwner.FReplay.TextExtents.end()) {
    std::tie(Width, Height) = Found->second;
    return;
  }
  // A text the recording never measured: the game shows something it did not show then.
  const int32_t Size = FSizes.count(Font) ? FSizes[Font] : 12;
  Width = static_cast<int32_t>(Text.size()) * Size / 2;
  Height = Size;
  if (FOwner.FAskedDifference.empty())
    FOwner.FAskedDifference = "frame " + std::to_string(FOwner.FFrame) + ": the text \"" + Text +
                              "\" was not measured in the recording";
}

void TPlaybackFonts::DrawText(TFontHandle Font, const std::string& Text, uint32_t Colour,
                              uint32_t* Pixels, int32_t Width, int32_t Height, int32_t PitchBytes,
                              int32_t X, int32_t Y) {
  // Drawing happens only when there is a viewer and the viewer opened this handle; otherwise the
  // pixels are left untouched.
  if (!FOwner.FViewer) return;
  const auto Found = FViewerFonts.find(Font);
  if (Found != FViewerFonts.end())
    FOwner.FViewer->Fonts().DrawText(Found->second, Text, Colour, Pixels, Width, Height, PitchBytes,
                                     X, Y);
}

bool TPlaybackHttp::Get(const THttpRequest& Request, std::string& Body) {
  Body.clear();
  {
    // Workers call this off the game thread, so the address is added under the mutex. The body
    // always stays empty.
    std::lock_guard<std::mutex> Lock(FMutex);
    FSent.push_back(Request.Url);
  }
  return Ended();
}

bool TPlaybackHttp::Post(const THttpRequest&, const std::string&, const std::string&,
                         std::string& Answer) {
  // Unlike Get, this adds nothing to SentRequests.
  Answer.clear();
  return Ended();
}

bool TPlaybackHttp::Ended() {
  // On the game thread, the outcome is taken from the frame's queue directly, with false as the
  // fallback.
  if (FOwner.OnGameThread()) return FOwner.Take(FOwner.FAnswers.Uploads, FOwner.FUpload, "network");
  std::unique_lock<std::mutex> Lock(FMutex);
  // A request the recording never saw end waits for the end of the playback.
  FChanged.wait(Lock, [this] { return !FEnded.empty() || FStopped; });
  // Outcomes already queued are still handed out after Stop; only an empty queue after Stop ends
  // the request unanswered.
  if (FEnded.empty()) return false;
  const bool Answered = FEnded.front();
  FEnded.pop_front();
  return Answered;
}

void TPlaybackHttp::Deliver(bool Answered) {
  std::lock_guard<std::mutex> Lock(FMutex);
  FEnded.push_back(Answered);
  // Every waiting worker wakes, but only as many as there are queued outcomes get past the wait;
  // the rest keep waiting.
  FChanged.notify_all();
}

void TPlaybackHttp::Stop() {
  std::lock_guard<std::mutex> Lock(FMutex);
  // FStopped is never cleared, so every later worker request ends at once when the queue is empty.
  FStopped = true;
  FChanged.notify_all();
}
