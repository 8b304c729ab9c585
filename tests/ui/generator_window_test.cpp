/*
 * Drives the generator window's controls and checks that its fields, the settings and the running
 * tone follow. The window stays hidden throughout, since clicks, setValue and grab work on hidden
 * widgets. Changes of frequency or amplitude stop the sound file and, if a tone plays, restart it
 * with a new block; changes of wave kind are stored and wait for the next start. The parameterised
 * suites run the same checks for several values or controls, and each run has its own Program.
 */
#include <QImage>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <ostream>

#include <gtest/gtest.h>

#include "engine/tone_ranges.h"
#include "tests/support/played_block.h"
#include "tests/ui/fakes.h"

namespace {

using testsupport::PlayedBlock;
using fakes::Program;

constexpr int ZeroRow = 32;
constexpr QRgb WhiteRgb = 0xFFFFFF;

// Whether a scope shows the flat trace of all-zero tables: white on row 32 from x = 2 to 192.
bool ShowsFlatTrace(QWidget* paintBox) {
    const QImage image = paintBox->grab().toImage();
    for (int x = 2; x <= 192; ++x) {
        // The mask drops the alpha byte, which would otherwise make an opaque white pixel differ
        // from WhiteRgb.
        if ((image.pixel(x, ZeroRow) & 0xFFFFFF) != WhiteRgb) return false;
    }
    return true;
}

// `arrow` is the object name of the button, "up" or "down". It must exist, as findChild gives null
// for an unknown name. The click is handled before the call returns, so its effects can be checked
// at once.
void ClickArrow(ui::UpDown* upDown, const char* arrow) {
    upDown->findChild<QToolButton*>(QString::fromLatin1(arrow))->click();
}

TEST(GeneratorStartUp, FillsFieldsFromTheDefaults) {
    Program p;
    EXPECT_EQ(p.form3.Edit1->text(), "   400");
    EXPECT_EQ(p.form3.Edit4->text(), "   398");
    // The wavelength is 350 divided by the frequency: 350 / 400 = 0.8750, and for the other
    // channel 350 / 398 = 0.8794 after rounding.
    EXPECT_EQ(p.form3.Edit2->text(), "波長:   0.8750 (m)");
    EXPECT_EQ(p.form3.Edit5->text(), "波長:   0.8794 (m)");
    EXPECT_EQ(p.form3.Edit3->text(), "50");
    EXPECT_EQ(p.form3.Edit6->text(), "50");
    EXPECT_EQ(p.form3.Edit7->text(), "　STEREO");
    EXPECT_EQ(p.form3.Button1->text(), "再生");
    EXPECT_EQ(p.form3.Button4->text(), "TEST");
    EXPECT_EQ(p.form3.windowTitle(), "Form3");
    EXPECT_EQ(p.settings.channel1.frequency, engine::DefaultFrequency1);
    EXPECT_EQ(p.settings.channel2.frequency, engine::DefaultFrequency2);
    EXPECT_EQ(p.settings.channel1.amplitude, engine::DefaultAmplitude);
    EXPECT_EQ(p.settings.channel2.amplitude, engine::DefaultAmplitude);
    EXPECT_EQ(p.settings.outputMode, engine::OutputMode::Stereo);
}

TEST(GeneratorStartUp, StopsTwiceWithNothingPlayingThenGreetsOnce) {
    Program p;
    // The log is compared whole, so a further call at start-up, or another order, fails here.
    EXPECT_EQ(p.player.calls, (std::vector<std::string>{"stop sound", "stop sound", "once TEST.wav"}));
    EXPECT_EQ(p.device.plays, 0);
    EXPECT_EQ(p.playing, 0);
}

TEST(GeneratorStartUp, ShowsOnlyTheMenuBar) {
    Program p;
    EXPECT_TRUE(p.form1.isVisible());
    EXPECT_FALSE(p.form3.isVisible());
    EXPECT_FALSE(p.form2.isVisible());
}

TEST(GeneratorStartUp, ScopesAreFlat) {
    Program p;
    for (QWidget* box : {p.form3.PaintBox1, p.form3.PaintBox2, p.form3.PaintBox3}) {
        EXPECT_TRUE(ShowsFlatTrace(box)) << box->objectName().toStdString();
    }
}

// One channel's frequency controls.
struct FrequencyControls {
    // The pointers belong to the form, so they hold as long as its Program lives.
    QScrollBar* bar;
    QLineEdit* frequency;
    QLineEdit* wavelength;
};

std::vector<FrequencyControls> BothChannels(ui::TForm3& form) {
    return {{form.ScrollBar1, form.Edit1, form.Edit2}, {form.ScrollBar2, form.Edit4, form.Edit5}};
}

struct FrequencyCase {
    // Both the value given to the scroll bar and the frequency in Hz expected in the settings. The
    // texts include their padding: the frequency is set right in six characters.
    int position;
    const char* frequency;
    const char* wavelength;
    friend void PrintTo(const FrequencyCase& c, std::ostream* os) { *os << c.position << " Hz"; }
};

class FrequencyFields : public testing::TestWithParam<FrequencyCase> {};

TEST_P(FrequencyFields, FollowTheScrollBar) {
    const FrequencyCase& c = GetParam();
    Program p;
    for (const FrequencyControls& channel : BothChannels(p.form3)) {
        // Gives each case the same start, with the wavelength of 1 Hz on show. The 0 Hz case needs
        // it: that field is not rewritten there, and would otherwise still show the wavelength of
        // the default frequency.
        channel.bar->setValue(1);
        channel.bar->setValue(c.position);
        EXPECT_EQ(channel.frequency->text(), c.frequency);
        EXPECT_EQ(channel.wavelength->text(), c.wavelength);
    }
    // Checked after the loop, when both bars have been moved.
    EXPECT_EQ(p.settings.channel1.frequency, c.position);
    EXPECT_EQ(p.settings.channel2.frequency, c.position);
}

// The expected wavelengths are 350 / 1 = 350, 350 / 2000 = 0.1750 and 350 / 440 = 0.7955 after
// rounding.
INSTANTIATE_TEST_SUITE_P(Positions, FrequencyFields,
                         testing::Values(FrequencyCase{1, "     1", "波長:  350.0000 (m)"},
                                         FrequencyCase{engine::MaximumFrequency, "  2000", "波長:   0.1750 (m)"},
                                         FrequencyCase{440, "   440", "波長:   0.7955 (m)"},
                                         // No wavelength at 0 Hz: the one for 1 Hz stays.
                                         FrequencyCase{engine::MinimumFrequency, "     0", "波長:  350.0000 (m)"}));

// Right adds 1 and Page Up adds 10, so 400 goes to 401 and 411, and Left takes it back to 410.
// Page Up has to raise the value here, while a plain QScrollBar lowers it.
TEST(GeneratorFrequency, KeysMoveTheScrollBarTheExpectedWay) {
    Program p;
    QTest::keyClick(p.form3.ScrollBar1, Qt::Key_Right);
    EXPECT_EQ(p.form3.Edit1->text(), "   401");
    QTest::keyClick(p.form3.ScrollBar1, Qt::Key_PageUp);
    EXPECT_EQ(p.form3.Edit1->text(), "   411");
    QTest::keyClick(p.form3.ScrollBar1, Qt::Key_Left);
    EXPECT_EQ(p.form3.Edit1->text(), "   410");
    EXPECT_EQ(p.settings.channel1.frequency, 410);
}

TEST(GeneratorFrequency, TypedTextChangesNothing) {
    Program p;
    // A copy, taken after the calls of start-up. Even an idle change of frequency logs a "stop
    // sound", so an unchanged log shows that typing set off no such change.
    const fakes::Log before = p.player.calls;
    QTest::keyClicks(p.form3.Edit1, "9");
    QTest::keyClicks(p.form3.Edit4, "9");
    EXPECT_EQ(p.settings.channel1.frequency, engine::DefaultFrequency1);
    EXPECT_EQ(p.settings.channel2.frequency, engine::DefaultFrequency2);
    EXPECT_EQ(p.player.calls, before);
}

// The two channels step in opposite directions, so arrows tied to the wrong channel or the wrong
// way round would show.
TEST(GeneratorAmplitude, StepsByFiveAndShowsThePosition) {
    Program p;
    ClickArrow(p.form3.UpDown1, "up");
    ClickArrow(p.form3.UpDown2, "down");
    EXPECT_EQ(p.form3.Edit3->text(), "55");
    EXPECT_EQ(p.form3.Edit6->text(), "45");
    EXPECT_EQ(p.settings.channel1.amplitude, engine::DefaultAmplitude + engine::AmplitudeStep);
    EXPECT_EQ(p.settings.channel2.amplitude, engine::DefaultAmplitude - engine::AmplitudeStep);
}

TEST(GeneratorAmplitude, PastEitherEndNothingHappensAndNothingRestarts) {
    Program p;
    // Fifteen steps of 5 take the left channel from 50 to 125, and the ten below take the right
    // one from 50 to 0. Both stop exactly at their end, so the next click is the first one past
    // it.
    for (int i = engine::DefaultAmplitude; i < engine::MaximumAmplitude; i += engine::AmplitudeStep) {
        ClickArrow(p.form3.UpDown1, "up");
    }
    for (int i = engine::DefaultAmplitude; i > engine::MinimumAmplitude; i -= engine::AmplitudeStep) {
        ClickArrow(p.form3.UpDown2, "down");
    }
    // Play starts after the steps to the ends, because each of those would have restarted a
    // running tone and spoilt the counts below.
    p.form3.BitBtn4->click();
    const auto calls = p.player.calls;

    ClickArrow(p.form3.UpDown1, "up");
    ClickArrow(p.form3.UpDown2, "down");

    EXPECT_EQ(p.form3.Edit3->text(), "125");
    EXPECT_EQ(p.form3.Edit6->text(), "0");
    EXPECT_EQ(p.settings.channel1.amplitude, engine::MaximumAmplitude);
    EXPECT_EQ(p.settings.channel2.amplitude, engine::MinimumAmplitude);
    // One play, nothing let go and no new player call: a click past the end is not treated as a
    // change, which would have restarted the tone.
    EXPECT_EQ(p.device.plays, 1);
    EXPECT_EQ(p.device.letGo, 0);
    EXPECT_EQ(p.player.calls, calls);
}

// A change of frequency or amplitude, and the settings it should lead to.
struct SettingChange {
    const char* name;
    // `act` makes the change through the window, while `expect` writes the same change straight
    // into a copy of the settings. The two must agree, or the blocks compared in the restart test
    // differ.
    std::function<void(ui::TForm3&)> act;
    std::function<void(engine::ToneSettings&)> expect;
    friend void PrintTo(const SettingChange& c, std::ostream* os) { *os << c.name; }
};

class GeneratorRestart : public testing::TestWithParam<SettingChange> {};

TEST_P(GeneratorRestart, IdleChangeOnlyStopsTheSoundFile) {
    Program p;
    GetParam().act(p.form3);
    EXPECT_EQ(p.device.plays, 0);
    // The last call of start-up is "once TEST.wav", so this stop can come only from the change.
    EXPECT_EQ(p.player.calls.back(), "stop sound");
}

TEST_P(GeneratorRestart, PlayingToneRestartsWithTheNewSetting) {
    Program p;
    p.form3.BitBtn4->click();
    // Copied before the change is made. Taken afterwards, it would already hold whatever the
    // window wrote, and a wrong value could go unnoticed.
    engine::ToneSettings expected = p.settings;
    GetParam().expect(expected);

    GetParam().act(p.form3);

    // The old play was let go once, and the second block copied is the one now being read.
    EXPECT_EQ(p.device.letGo, 1);
    ASSERT_EQ(p.device.bufferCopies.size(), 2u);
    EXPECT_TRUE(p.device.reading);
    EXPECT_TRUE(p.device.bufferCopies.back() == PlayedBlock(expected));
}

TEST_P(GeneratorRestart, AfterTheStopButtonNothingStarts) {
    Program p;
    p.form3.BitBtn4->click();
    p.form3.BitBtn5->click();
    GetParam().act(p.form3);
    // The one play is that of the start button. Stopping cleared the playing flag, so the change
    // is stored but starts nothing.
    EXPECT_EQ(p.device.plays, 1);
    EXPECT_FALSE(p.device.reading);
}

// The amplitudes expected are one step of 5 from the default 50: 55 after "up" and 45 after
// "down".
INSTANTIATE_TEST_SUITE_P(
    Changes, GeneratorRestart,
    testing::Values(
        SettingChange{"Frequency1", [](ui::TForm3& f) { f.ScrollBar1->setValue(500); },
                      [](engine::ToneSettings& s) { s.channel1.frequency = 500; }},
        SettingChange{"Frequency2", [](ui::TForm3& f) { f.ScrollBar2->setValue(700); },
                      [](engine::ToneSettings& s) { s.channel2.frequency = 700; }},
        SettingChange{"Amplitude1", [](ui::TForm3& f) { ClickArrow(f.UpDown1, "up"); },
                      [](engine::ToneSettings& s) { s.channel1.amplitude = 55; }},
        SettingChange{"Amplitude2", [](ui::TForm3& f) { ClickArrow(f.UpDown2, "down"); },
                      [](engine::ToneSettings& s) { s.channel2.amplitude = 45; }}),
    [](const testing::TestParamInfo<SettingChange>& info) { return std::string(info.param.name); });

struct WaveButton {
    const char* name;
    // Pointers to members, because the table is built before there is a Program; each test applies
    // them to its own form and settings.
    QPushButton* ui::TForm3::*button;
    engine::ChannelSettings engine::ToneSettings::*channel;
    engine::WaveKind kind;
    friend void PrintTo(const WaveButton& w, std::ostream* os) { *os << w.name; }
};

class GeneratorWaveButtons : public testing::TestWithParam<WaveButton> {};

TEST_P(GeneratorWaveButtons, SetTheKindForTheNextStartOnly) {
    const WaveButton& w = GetParam();
    Program p;
    p.form3.BitBtn4->click();
    (p.form3.*w.button)->click();
    EXPECT_EQ((p.settings.*w.channel).waveKind, w.kind);
    // The setting has changed by now, but the device still reads the first block.
    EXPECT_EQ(p.device.letGo, 0);
    EXPECT_EQ(p.device.bufferCopies.size(), 1u);

    // The stop is needed: pressing play while a tone runs brings the busy message and no new
    // block.
    p.form3.BitBtn5->click();
    p.form3.BitBtn4->click();
    ASSERT_EQ(p.device.bufferCopies.size(), 2u);
    EXPECT_TRUE(p.device.bufferCopies.back() == PlayedBlock(p.settings));
}

// Sine is missing here because it is the default kind, so a click on its buttons would change
// nothing that could be seen. The test below covers them.
INSTANTIATE_TEST_SUITE_P(
    Buttons, GeneratorWaveButtons,
    testing::Values(
        WaveButton{"BitBtn2", &ui::TForm3::BitBtn2, &engine::ToneSettings::channel1, engine::WaveKind::Square},
        WaveButton{"BitBtn3", &ui::TForm3::BitBtn3, &engine::ToneSettings::channel1, engine::WaveKind::Sawtooth},
        WaveButton{"BitBtn8", &ui::TForm3::BitBtn8, &engine::ToneSettings::channel2, engine::WaveKind::Square},
        WaveButton{"BitBtn9", &ui::TForm3::BitBtn9, &engine::ToneSettings::channel2, engine::WaveKind::Sawtooth}),
    [](const testing::TestParamInfo<WaveButton>& info) { return std::string(info.param.name); });

TEST(GeneratorWaveButtons, SineButtonsSetSineBack) {
    Program p;
    // Set directly in the settings, so that each sine button has another kind to replace.
    p.settings.channel1.waveKind = engine::WaveKind::Square;
    p.settings.channel2.waveKind = engine::WaveKind::Sawtooth;
    p.form3.BitBtn1->click();
    p.form3.BitBtn7->click();
    EXPECT_EQ(p.settings.channel1.waveKind, engine::WaveKind::Sine);
    EXPECT_EQ(p.settings.channel2.waveKind, engine::WaveKind::Sine);
}

}  // namespace
