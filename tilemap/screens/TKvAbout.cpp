/*
 * Builds a fixed-size, black-backed about dialog: a picture drawn in code on top, then the
 * version, credit and contact lines, and a link that opens a local manual page with the desktop's
 * default handler. loadPicture can replace the drawn picture with one read from a file, fitted to
 * the same 512 by 208 area. The version label is a child of the picture label rather than of the
 * layout, so it sits over the picture's top right corner.
 */
#include "tilemap/screens/TKvAbout.h"

#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Draws a 512 by 208 grid of 32-pixel cells, each filled one pixel in as a 30-pixel square so
// black lines stay between them, then a bold title over the centre. The colour depends on
// position: for the cell at x 32, y 64, red is 30 + 96 % 90 = 36, green is 60 + 32 % 70 = 92, and
// blue is always 40. The last row starts at y 192 and is cut off at 208.
QPixmap drawnPicture()
{
    QPixmap picture(512, 208);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    for (int x = 0; x < 512; x += 32)
        for (int y = 0; y < 208; y += 32)
            painter.fillRect(x + 1, y + 1, 30, 30, QColor(30 + (x + y) % 90, 60 + x % 70, 40));
    QFont font = painter.font();
    font.setPixelSize(48);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(240, 220, 160));
    painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("Tessellor"));
    return picture;
}

} // namespace

TKvAbout::TKvAbout(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("KvAbout"));
    setWindowTitle(QStringLiteral("About Tessellor"));
    setFixedSize(512, 456);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::black);
    colours.setColor(QPalette::WindowText, Qt::white);
    setPalette(colours);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(drawnPicture());
    Image1->setFixedSize(512, 208);
    // Parented to Image1, so move() places it in the picture's coordinates, near its right edge.
    auto *version = new QLabel(QStringLiteral("v. 1.2"), Image1);
    version->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    version->move(460, 6);
    auto *credits = new QLabel(QStringLiteral("<b>Code:</b> the Veldrakon developers<br>"
                                              "<b>Art:</b> the Veldrakon developers<br>"
                                              "<b>Special Thanks:</b> everyone who drew a dungeon with it"),
        this);
    credits->setAlignment(Qt::AlignCenter);
    auto *contact = new QLabel(QStringLiteral("Questions and ideas: the program's issue list"), this);
    contact->setAlignment(Qt::AlignCenter);
    Label4 = new QLabel(
        QStringLiteral("<a style=\"color: #9cf\" href=\"page\">The Tile Mapper's page of the manual</a>"),
        this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setAlignment(Qt::AlignCenter);
    Label4->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(Label4, &QLabel::linkActivated, this, &TKvAbout::Label4Click);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(Image1);
    layout->addWidget(credits);
    layout->addWidget(contact);
    layout->addWidget(Label4);
    layout->addWidget(ok, 0, Qt::AlignCenter);
}

QUrl TKvAbout::PageUrl()
{
    // The path is resolved against the process's current directory at the time of the call, not
    // the executable's folder, so where the link points depends on where the editor was started.
    return QUrl::fromLocalFile(QDir::current().absoluteFilePath(QStringLiteral("tutorial/TileMapper.html")));
}

void TKvAbout::Label4Click()
{
    QDesktopServices::openUrl(PageUrl());
}

bool TKvAbout::loadPicture(const QString &path)
{
    QPixmap picture;
    if (!picture.load(path))
        return false;
    // scaled() with no aspect mode stretches the file to exactly 512 by 208. When load fails, the
    // earlier pixmap stays.
    Image1->setPixmap(picture.scaled(512, 208));
    return true;
}
