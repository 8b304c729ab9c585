// The yardstick for start-up: a bare Qt Widgets window with the menu bar's title, size, font
// and two buttons, and nothing else.
#include <QApplication>
#include <QFont>
#include <QPushButton>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The same font as the menu bar: its design name, mapped to IPA P Gothic as the program does.
    const QString family = QString::fromUtf8("ＭＳ Ｐゴシック");
    QFont::insertSubstitution(family, QStringLiteral("IPAPGothic"));
    QFont font(family);
    font.setPixelSize(12);

    QWidget window;
    window.setWindowTitle(QStringLiteral("MENU"));
    window.move(5, 3);
    window.setFixedSize(538, 37);  // the menu bar's designed content
    window.setFont(font);
    auto* frequency = new QPushButton(QStringLiteral("周波数出力"), &window);
    frequency->setGeometry(8, 8, 89, 25);
    auto* quit = new QPushButton(QStringLiteral("終了"), &window);
    quit->setGeometry(448, 8, 73, 25);
    QObject::connect(quit, &QPushButton::clicked, &app, &QApplication::quit);
    window.show();
    return app.exec();
}
