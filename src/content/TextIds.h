/*
 * Gives localized texts and images fixed numbers, so that code can use a name while the wording
 * and pictures stay in the language data. The numbers form blocks by topic, and the blocks stand
 * in order of topic, not of value. Separate lists written out by hand tell the linter which
 * numbers each language must supply and which texts must carry a number mark. A number is a key
 * shared with the data: changing one here needs the same change there, and a new constant joins a
 * list only when it is added to it.
 */
#pragma once

// Numbers of the localized texts and images. The first group is asked for by
// code; the screen labels are set on the screens' language items.
namespace TextId {

// Reward-video dialog: plain offer and double offer.
inline constexpr int VideoWatch = 4005;
// inline gives each constant a single definition however many files include this header, and
// constexpr lets it stand in case labels and in the constant lists below.
inline constexpr int VideoDecline = 4006;
// The double offer has its own pair, 7003 and 7004, beside 4005 and 4006 of the plain one. A
// dialog should take both texts from the same pair.
inline constexpr int VideoDoubleWatch = 7003;
inline constexpr int VideoDoubleDecline = 7004;
// Praise words after extra words, separated by ";".
inline constexpr int ComboPraise = 6004;
// Social login.
inline constexpr int SocialLogin = 9001;
// The compiler accepts two constants with the same value, so a new number has to be compared with
// the whole file, not just with its neighbours.
inline constexpr int SocialLogout = 9002;
// Takes 9006 out of the middle of the range that the next group uses; that group therefore goes
// from 9005 to 9007.
inline constexpr int SocialRewardReceived = 9006;
// Settings and social dialogs.
inline constexpr int SocialFirstLoginOffer = 9003;
// The question, its two answers and its title are 9004, 9005, 9007 and 9009. They are not
// consecutive, so none can be reached by adding to another.
inline constexpr int SocialOverwriteQuestion = 9004;
inline constexpr int SocialOverwriteYes = 9005;
inline constexpr int SocialOverwriteNo = 9007;
inline constexpr int SocialRestore = 9008;
inline constexpr int SocialOverwriteTitle = 9009;
inline constexpr int SwitchOn = 9010;
inline constexpr int SwitchOff = 9011;
inline constexpr int Shared = 9012;
inline constexpr int MailNotOpened = 9013;
inline constexpr int PageNotOpened = 9014;
inline constexpr int SocialLoadFailed = 9015;
// Update dialog, optional and forced.
inline constexpr int UpdateTitle = 11004;
// The forced dialog repeats the order of the optional one four numbers higher: title 11004 and
// 11008, message 11005 and 11009, then the two buttons. The third entry differs in meaning, Later
// at 11006 but Exit at 11010.
inline constexpr int UpdateMessage = 11005;
inline constexpr int UpdateLater = 11006;
inline constexpr int UpdateGo = 11007;
inline constexpr int ForceUpdateTitle = 11008;
inline constexpr int ForceUpdateMessage = 11009;
inline constexpr int ForceUpdateExit = 11010;
inline constexpr int ForceUpdateGo = 11011;
// Collection labels.
inline constexpr int CollectionLevels = 12001;
// Differs from the constant above by one letter and one number, 12002 against 12001, so a slip
// between the two still compiles.
inline constexpr int CollectionLevel = 12002;
inline constexpr int CollectionEmpty = 12003;

// Screen labels.
inline constexpr int Play = 1001;
// The labels run without a gap from 1001 to 1048. Names as common as Quiz, Language or Share stay
// apart from types and functions of the same name only through the namespace, so a using directive
// for it can make them ambiguous.
inline constexpr int Quiz = 1002;
inline constexpr int Next = 1003;
inline constexpr int Skip = 1004;
inline constexpr int Settings = 1005;
inline constexpr int ComingSoon = 1006;
inline constexpr int Themes = 1007;
inline constexpr int Collection = 1008;
inline constexpr int Ok = 1009;
inline constexpr int Close = 1010;
inline constexpr int Share = 1011;
inline constexpr int Music = 1012;
inline constexpr int Sound = 1013;
inline constexpr int Feedback = 1014;
inline constexpr int Privacy = 1015;
inline constexpr int RateUs = 1016;
inline constexpr int Continue = 1017;
inline constexpr int DailyReward = 1018;
inline constexpr int Claim = 1019;
inline constexpr int LevelComplete = 1020;
inline constexpr int ThemeComplete = 1021;
inline constexpr int ExtraWords = 1022;
inline constexpr int Reward = 1023;
inline constexpr int NoNetworkTitle = 1024;
inline constexpr int NoNetworkMessage = 1025;
inline constexpr int QuizModeTitle = 1026;
inline constexpr int Grammar = 1027;
inline constexpr int Mentality = 1028;
inline constexpr int Unlock = 1029;
inline constexpr int BestScore = 1030;
inline constexpr int Score = 1031;
inline constexpr int GameOver = 1032;
inline constexpr int ContinueWithVideo = 1033;
inline constexpr int Hint = 1034;
inline constexpr int Magic = 1035;
inline constexpr int Shuffle = 1036;
inline constexpr int Loading = 1037;
inline constexpr int VideoExplain = 1038;
inline constexpr int ThemeBrowserTitle = 1039;
inline constexpr int LevelBrowserTitle = 1040;
inline constexpr int Retry = 1041;
inline constexpr int Home = 1042;
inline constexpr int Language = 1043;
inline constexpr int Knowledge = 1044;
inline constexpr int NewMark = 1045;
inline constexpr int Tagline = 1046;
inline constexpr int ShareFailed = 1047;
inline constexpr int PlayOffline = 1048;
// Tutorials
inline constexpr int GuideLinkDrag = 13001;
// The tutorial texts fill 13001 to 13009 without a gap, one number for each step or subject.
inline constexpr int GuideLinkNext = 13002;
inline constexpr int GuideHintShuffle = 13003;
inline constexpr int GuideMagic = 13004;
inline constexpr int GuideSwitchTap = 13005;
inline constexpr int GuideSwitchWheel = 13006;
inline constexpr int GuideExtra = 13007;
inline constexpr int GuideRate = 13008;
inline constexpr int GuideSlider = 13009;
// Quiz screens, and the free mark of a prop in stock.
inline constexpr int QuizPaused = 14001;
// This block is consecutive from 14001 to 14021, and its last number belongs to the prop mark, not
// to a quiz screen.
inline constexpr int QuizClockWaits = 14002;
inline constexpr int QuizResume = 14003;
inline constexpr int QuizLeave = 14004;
inline constexpr int QuizContinueHearts = 14005;
inline constexpr int QuizOver = 14006;
inline constexpr int QuizDoubleCoins = 14007;
inline constexpr int QuizAgain = 14008;
inline constexpr int QuizModeBand = 14009;
inline constexpr int QuizConfirm = 14010;
inline constexpr int QuizUnlocked = 14011;
inline constexpr int QuizPlayNow = 14012;
inline constexpr int QuizGrammarExplain = 14013;
inline constexpr int QuizMentalityExplain = 14014;
inline constexpr int QuizGrammarLock = 14015;
inline constexpr int QuizMentalityLock = 14016;
inline constexpr int QuizWaitTitle = 14017;
inline constexpr int QuizWaitExplain = 14018;
inline constexpr int QuizSkipWait = 14019;
inline constexpr int QuizSkipHint = 14020;
inline constexpr int PropFree = 14021;
inline constexpr int WrongWord = 16001;  // beside a wrong word
// The numbers jump from here to 16100 for the spoken texts, so 16003 to 16099 are not used in this
// list.
inline constexpr int NotOnWheel = 16002;
// Read aloud in the quiz.
inline constexpr int SpokenBlank = 16100;
// These five are meant for the ear, so their wording can differ from that of the labels on screen.
inline constexpr int SpokenAnswer = 16101;
inline constexpr int SpokenRight = 16102;
inline constexpr int SpokenWrong = 16103;
inline constexpr int SpokenTimeUp = 16104;
// Daily gift dialog.
inline constexpr int DailyGiftTitle = 19001;
// The dialog has the consecutive numbers 19001 to 19005, and all five are in the required list.
inline constexpr int DailyGiftPick = 19002;
inline constexpr int DailyGiftTomorrow = 19003;
inline constexpr int DailyGiftDoubleTip = 19004;
inline constexpr int DailyGiftCollect = 19005;
// The social network's login screen.
inline constexpr int LoginTitle = 20001;
// The login texts fill 20001 to 20022. Captions and hints alternate, name at 20003 and 20004,
// password at 20005 and 20006, so mixing up neighbours puts a hint in place of a caption.
inline constexpr int LoginNote = 20002;
inline constexpr int LoginNameCaption = 20003;
inline constexpr int LoginNameHint = 20004;
inline constexpr int LoginPasswordCaption = 20005;
inline constexpr int LoginPasswordHint = 20006;
inline constexpr int LoginCreate = 20007;  // its login button says SocialLogin
inline constexpr int LoginCancel = 20008;
inline constexpr int LoginNoName = 20009;
inline constexpr int LoginNoPassword = 20010;
inline constexpr int LoginShortPassword = 20011;
inline constexpr int LoginCreating = 20012;
// Creating an account and logging in have separate waiting texts, 20012 and 20013, so the caller
// must know which of the two it started.
inline constexpr int LoginLoggingIn = 20013;
inline constexpr int LoginWrongPassword = 20014;
inline constexpr int LoginNameTaken = 20015;
inline constexpr int LoginNameNotAllowed = 20016;
inline constexpr int LoginPasswordNotAllowed = 20017;
// The singular has its own text because a word for minutes cannot simply follow the number 1 in
// each language. It is not in WithNumber, so the linter asks for no mark in it.
inline constexpr int LoginLockedMinute = 20018;
// Being in WithNumber as well as in Required, it must exist and contain the mark in every
// language. With 5 put in, the mark becomes "5" and the rest of the sentence stays. Another text
// with a number needs an entry in both lists.
inline constexpr int LoginLockedMinutes = 20019;  // "{0}" stands for the minutes
inline constexpr int LoginNoService = 20020;
inline constexpr int LoginNotUnderstood = 20021;
inline constexpr int LoginRefused = 20022;
// The notice that progress is not being saved, one sentence for each cause.
inline constexpr int SaveFailedDiskFull = 21001;
// Each cause has its own number instead of one text with a reason put in, so a translator can word
// each sentence as a whole.
inline constexpr int SaveFailedReadOnly = 21002;
inline constexpr int SaveFailedCannotOpen = 21003;
inline constexpr int SaveFailedCannotWrite = 21004;
// A language switch that was refused: its files cannot be read.
inline constexpr int LanguageUnavailable = 22001;
// Beside a prop button whose press did nothing.
inline constexpr int PropNoCoins = 18001;
// Constants must stand above the list that follows, since its initializer can use only names
// already declared. Removing one that is listed stops the build, while forgetting to list a new
// one goes unnoticed by the compiler.
inline constexpr int PropAllShown = 18002;

// Every text the game asks for; the linter requires each in every language.
inline constexpr int Required[] = {
    VideoWatch, VideoDecline, VideoDoubleWatch, VideoDoubleDecline, ComboPraise, SocialLogin, SocialLogout,
    SocialRewardReceived, SocialFirstLoginOffer, SocialOverwriteQuestion, SocialOverwriteYes, SocialOverwriteNo,
    SocialRestore, SocialOverwriteTitle, SwitchOn, SwitchOff, Shared, MailNotOpened, PageNotOpened, SocialLoadFailed,
    UpdateTitle, UpdateMessage, UpdateLater, UpdateGo, ForceUpdateTitle, ForceUpdateMessage, ForceUpdateExit,
    ForceUpdateGo,
    CollectionLevels, CollectionLevel, Play, Quiz, Next, Skip, Settings, ComingSoon, Themes, Collection, Ok, Close,
    Share, Music, Sound, Feedback, Privacy, RateUs, Continue, DailyReward, Claim, LevelComplete, ThemeComplete,
    ExtraWords, Reward, NoNetworkTitle, NoNetworkMessage, QuizModeTitle, Grammar, Mentality, Unlock, BestScore, Score,
    GameOver, ContinueWithVideo, Hint, Magic, Shuffle, Loading, VideoExplain, ThemeBrowserTitle, LevelBrowserTitle,
    Retry, Home, Language, Knowledge, NewMark, Tagline, PlayOffline, GuideLinkDrag, GuideLinkNext, GuideHintShuffle, GuideMagic, GuideSwitchTap, GuideSwitchWheel,
    GuideExtra, GuideRate, GuideSlider,
    QuizPaused, QuizClockWaits, QuizResume, QuizLeave, QuizContinueHearts,
    QuizOver, QuizDoubleCoins, QuizAgain, QuizModeBand, QuizConfirm,
    QuizUnlocked, QuizPlayNow, QuizGrammarExplain, QuizMentalityExplain, QuizGrammarLock,
    QuizMentalityLock, QuizWaitTitle, QuizWaitExplain, QuizSkipWait, QuizSkipHint, PropFree,
    WrongWord, NotOnWheel, PropNoCoins, PropAllShown,
    SpokenBlank, SpokenAnswer, SpokenRight, SpokenWrong, SpokenTimeUp,
    DailyGiftTitle, DailyGiftPick, DailyGiftTomorrow, DailyGiftDoubleTip, DailyGiftCollect,
    LoginTitle, LoginNote, LoginNameCaption, LoginNameHint, LoginPasswordCaption, LoginPasswordHint, LoginCreate,
    LoginCancel, LoginNoName, LoginNoPassword, LoginShortPassword, LoginCreating, LoginLoggingIn, LoginWrongPassword,
    LoginNameTaken, LoginNameNotAllowed, LoginPasswordNotAllowed, LoginLockedMinute, LoginLockedMinutes,
    LoginNoService, LoginNotUnderstood, LoginRefused,
    SaveFailedDiskFull, SaveFailedReadOnly, SaveFailedCannotOpen, SaveFailedCannotWrite, LanguageUnavailable};

// Texts with a number put in for "{0}"; the linter requires the mark in every language.
inline constexpr int WithNumber[] = {LoginLockedMinutes};

} // namespace TextId

namespace ImageId {

// The text after each number shows the form of the picture's key, where <lang> changes with the
// language and the number stays the same.
inline constexpr int Logo = 3001;           // "logo:<lang>"
inline constexpr int TitleBanner = 3002;    // "title:<lang>"
inline constexpr int ThemeCompleteStamp = 3003;  // "stamp:<lang>"

// Shares its name with the list in TextId, so the namespace has to be written out to pick the
// right one. The array takes its length from the entries: three now, and a fourth image counts
// once its name is added.
inline constexpr int Required[] = {Logo, TitleBanner, ThemeCompleteStamp};

} // namespace ImageId
