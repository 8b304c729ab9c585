/*
 * Presses the generator window's buttons on a program with fake devices, then checks what reached
 * the tone device, the sound file player, the message list and the screen. Each test builds a
 * Program of its own, so counts such as `letGo` start afresh. A click hands its block to the
 * device before it returns, but messages wait for the event loop, so a test that expects one calls
 * Settle first.
 */
#include <QImage>
#include <QTest>
#include <vector>

#include <gtest/gtest.h>

#include "engine/tone_ranges.h"
#include "tests/support/played_block.h"
#include "tests/ui/fakes.h"

namespace {

using testsupport::PlayedBlock;
using fakes::Message;
using fakes::Program;

TEST(GeneratorPlay, StartsTheDefaultStereoToneAndRenamesTheWindow) {
    Program p;
    p.form3.BitBtn4->click();
    ASSERT_EQ(p.device.bufferCopies.size(), 1u);
    // Sines on both channels at the default frequencies and amplitude, in stereo.
    const engine::ToneSettings defaults{{engine::DefaultFrequency1, engine::DefaultAmplitude, engine::WaveKind::Sine},
                                        {engine::DefaultFrequency2, engine::DefaultAmplitude, engine::WaveKind::Sine},
                                        engine::OutputMode::Stereo};
    EXPECT_TRUE(p.device.bufferCopies[0] == PlayedBlock(defaults));
    EXPECT_EQ(p.device.formats[0].channels, 2);
    EXPECT_EQ(p.playing, 1);
    EXPECT_EQ(p.form3.windowTitle(), "WaveIn1");
    EXPECT_TRUE(p.messages.empty());
}

// The one button ends two sounds: the tone on the device and the looped file that Button4 started.
// The window keeps the title it got at the start of play.
TEST(GeneratorPlay, StopButtonClosesTheDeviceAndStopsTheSoundFile) {
    Program p;
    p.form3.BitBtn4->click();
    p.form3.Button4->click();
    p.form3.BitBtn5->click();
    EXPECT_FALSE(p.device.reading);
    EXPECT_EQ(p.device.letGo, 1);
    EXPECT_EQ(p.playing, 0);
    EXPECT_EQ(p.player.calls.back(), "stop sound");
    EXPECT_EQ(p.form3.windowTitle(), "WaveIn1");
}

TEST(GeneratorPlay, PlayWhilePlayingSaysOutputIsBusyAndTheToneGoesOn) {
    Program p;
    p.form3.BitBtn4->click();
    p.form3.BitBtn4->click();
    p.Settle();
    EXPECT_EQ(p.messages, (std::vector<Message>{{"ただ今出力中です", "Output Error", output::MessageIcon::None}}));
    EXPECT_TRUE(p.device.reading);
    // Nothing let go means the second click left the first block with the device instead of
    // restarting it.
    EXPECT_EQ(p.device.letGo, 0);
}

TEST(GeneratorPlay, FailedOpenShowsTheMessageAndAChangeRetries) {
    Program p;
    p.device.refuseOpen = true;
    p.form3.BitBtn4->click();
    EXPECT_TRUE(p.messages.empty());  // shown once the click has been handled
    p.Settle();
    EXPECT_EQ(p.messages, (std::vector<Message>{{"ただ今出力中です", "Output Error", output::MessageIcon::None}}));
    // The flag stays set although the device refused. That is what lets the next change of setting
    // try again, since a change starts nothing while the flag is 0.
    EXPECT_EQ(p.playing, 1);
    EXPECT_EQ(p.form3.windowTitle(), "WaveIn1");

    p.device.refuseOpen = false;
    p.form3.ScrollBar1->setValue(300);
    p.Settle();
    EXPECT_TRUE(p.device.reading);
    // Still the one message from before: the retry that works adds none.
    EXPECT_EQ(p.messages.size(), 1u);
}

TEST(GeneratorPlay, RedrawsTheThreeScopesAtOnceInOrder) {
    Program p;
    p.form3.show();
    // Qt paints nothing for a hidden widget, so the window must be on screen first. Connecting
    // after this wait keeps the first paint of the window out of the record.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.form3));
    std::vector<int> painted;
    QObject::connect(p.form3.PaintBox1, &ui::PaintBox::painting, [&] { painted.push_back(1); });
    QObject::connect(p.form3.PaintBox2, &ui::PaintBox::painting, [&] { painted.push_back(2); });
    QObject::connect(p.form3.PaintBox3, &ui::PaintBox::painting, [&] { painted.push_back(3); });

    p.form3.BitBtn4->click();

    // No events are processed after the click, so a repaint merely queued for later would leave
    // this list empty.
    EXPECT_EQ(painted, (std::vector<int>{1, 2, 3}));
}

TEST(GeneratorPlay, ScopeShowsTheNewToneAfterAStart) {
    Program p;
    p.form3.BitBtn2->click();  // square, amplitude 50: rows 20 and 44
    p.form3.BitBtn4->click();
    const QImage image = p.form3.PaintBox1->grab().toImage();
    EXPECT_EQ(image.pixel(10, 20) & 0xFFFFFF, 0xFFFFFFu);
    // Row 32 is the zero line, white at this x while the scope is flat. The square wave runs 12
    // rows above or below it, so white here would mean the old picture.
    EXPECT_NE(image.pixel(10, 32) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(GeneratorSoundFiles, ButtonsLoopTheirFilesAndANewPlayReplacesTheOld) {
    Program p;
    p.form3.Button4->click();
    p.form3.Button1->click();
    // The two loops stand next to each other in the log: no stop is recorded between them.
    EXPECT_EQ(std::vector<std::string>(p.player.calls.end() - 2, p.player.calls.end()),
              (std::vector<std::string>{"loop TEST.wav", "loop _temp.wav"}));
}

TEST(GeneratorWindow, QuitButtonAndTitleBarCloseHideItWhileTheToneGoesOn) {
    Program p;
    p.form3.show();
    p.form3.BitBtn4->click();
    p.form3.Button3->click();
    EXPECT_FALSE(p.form3.isVisible());

    p.form1.Button1->click();
    EXPECT_TRUE(p.form3.isVisible());
    EXPECT_TRUE(p.form3.close());
    EXPECT_FALSE(p.form3.isVisible());
    EXPECT_TRUE(p.form1.isVisible());
    EXPECT_TRUE(p.device.reading);
    EXPECT_EQ(p.device.letGo, 0);
}

TEST(GeneratorWindow, HidingAndShowingKeepsEveryField) {
    Program p;
    p.form3.show();
    p.form3.ScrollBar1->setValue(1234);
    p.form3.UpDown2->findChild<QToolButton*>("up")->click();
    p.form3.BitBtn4->click();
    // Taken after the start of play, so the picture compared below is that of a tone and not the
    // flat trace.
    const QImage scope = p.form3.PaintBox1->grab().toImage();
    const QString frequency = p.form3.Edit1->text();
    const QString wavelength = p.form3.Edit2->text();

    p.form3.Button3->click();
    p.form1.Button1->click();

    EXPECT_EQ(p.form3.Edit1->text(), frequency);
    EXPECT_EQ(p.form3.Edit2->text(), wavelength);
    // One step of 5 up from the default 50.
    EXPECT_EQ(p.form3.Edit6->text(), "55");
    EXPECT_EQ(p.form3.ScrollBar1->value(), 1234);
    EXPECT_EQ(p.form3.UpDown2->Position(), 55);
    EXPECT_EQ(p.form3.windowTitle(), "WaveIn1");
    EXPECT_EQ(p.form3.PaintBox1->grab().toImage(), scope);
    EXPECT_TRUE(p.device.reading);
}

}  // namespace
