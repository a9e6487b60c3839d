#pragma once

#include "qoronline/QorOnlineGlobal.h"

#include <QFont>
#include <QList>
#include <QPushButton>
#include <QString>

class PropertyChangeSink;
class QShortcut;
class QORnetwork;
class TformConfig;

// The network control: one network component shown as a button that opens its configuration window.
// Hosts reach the component through the members below. Every property change asks the connected sinks
// first (one refusal and nothing changes) and tells them afterwards, by the property's number. The
// put* members change a property this way.
class QORONLINE_EXPORT QORnetworkX : public QPushButton
{
    Q_OBJECT

public:
    static constexpr const char *progId = "QORonline.QORnetworkX";

    // The numbers by which sinks know the properties.
    enum DispId {
        DispSendCommand = 1,
        DispSendMsg = 2,
        DispSendCommandResponse = 3,
        DispQORcmdReturn = 4,
        DispQORidReturn = 5,
        DispShowDialog = 6,
        DispQORplayer = 7,
        DispQORserver = 8,
        DispQORport = 9,
        DispQORconnected = 10,
        DispQORisServer = 11,
        DispQORsyncMode = 12,
        DispCancel = 13,
        DispDefault = 14,
        DispDragCursor = 15,
        DispDragMode = 16,
        DispCaption = -518,
        DispEnabled = -514,
        DispFont = -512,
        DispVisible = 17,
        DispDoubleBuffered = 18,
        DispVisibleDockClientCount = 19,
        DispDrawTextBiDiModeFlagsReadingOnly = 21,
        DispInitiateAction = 22,
        DispIsRightToLeft = 23,
        DispUseRightToLeftReading = 26,
        DispUseRightToLeftScrollBar = 27,
        DispCursor = 28
    };

    // A fixed underlying type: a caller may hand any number, which reads as manual.
    enum TxDragMode : int { dmManual = 0, dmAutomatic = 1 };
    enum TxMouseButton { mbLeft = 0, mbRight = 1, mbMiddle = 2 };

    // What a call gives back: Ok, Refused when a sink refused a change, Failed when the component raised
    // an error (its message in errorDescription()).
    enum class Result { Ok = 0, Refused = 1, Failed = 2 };

    explicit QORnetworkX(QWidget *parent = nullptr);
    ~QORnetworkX() override;

    QORnetwork *network() const { return m_network; }
    TformConfig *configWindow() const { return m_config; }

    void Advise(PropertyChangeSink *sink);
    void Unadvise(PropertyChangeSink *sink);

    QString QORplayer() const;
    Result putQORplayer(const QString &player);
    QString QORserver() const;
    Result putQORserver(const QString &server);
    int QORport() const;
    Result putQORport(int port);
    bool QORconnected() const;
    Result putQORconnected(bool connected);
    bool QORisServer() const;
    Result putQORisServer(bool isServer);
    bool QORsyncMode() const;
    Result putQORsyncMode(bool on);
    QString QORcmdReturn() const { return {}; }
    int QORidReturn() const { return 0; }
    // Cancel: Escape in the control's window clicks it. Default: Enter in its dialog clicks it.
    bool Cancel() const { return m_cancel; }
    Result putCancel(bool cancel);
    bool Default() const { return isDefault(); }
    Result putDefault(bool isDefault);
    // The control's reading direction (its layout direction, which its text and any scroll bar follow).
    bool IsRightToLeft() const { return isRightToLeft(); }
    bool UseRightToLeftReading() const { return isRightToLeft(); }
    bool UseRightToLeftScrollBar() const { return isRightToLeft(); }
    // The text-drawing flag of that reading direction, for hosts that draw the control's text
    // themselves: right-to-left reading forced, or none.
    int DrawTextBiDiModeFlagsReadingOnly() const
    {
        return UseRightToLeftReading() ? int(Qt::TextForceRightToLeft) : 0;
    }
    QString Caption() const { return text(); }
    Result putCaption(const QString &caption);
    bool Enabled() const { return isEnabled(); }
    Result putEnabled(bool enabled);
    bool Visible() const { return !isHidden(); }
    Result putVisible(bool visible);
    QFont Font() const { return font(); }
    Result putFont(const QFont &font);
    int Cursor() const { return int(cursor().shape()); }
    Result putCursor(int shape);
    // The cursor shape and drag mode a host's drag-and-drop uses for the control; the button starts no
    // drag itself, so they are kept for the host to read back.
    int DragCursor() const { return m_dragCursor; }
    Result putDragCursor(int shape);
    TxDragMode DragMode() const { return m_dragMode; }
    Result putDragMode(TxDragMode mode);
    // Qt paints every widget through its window's back buffer whatever this says; the value is kept for
    // hosts that read it back.
    bool DoubleBuffered() const { return m_doubleBuffered; }
    Result putDoubleBuffered(bool on);
    // A button docks no other windows.
    int VisibleDockClientCount() const { return 0; }
    // Brings the state of the control's linked action up to date; the control has no action linked, so
    // there is nothing to do.
    Result InitiateAction() { return Result::Ok; }

    Result SendCommand(const QString &command, QString &value);
    Result SendMsg(const QString &to, const QString &message);
    Result SendCommandResponse(const QString &response, int id);
    Result ShowDialog();

    QString errorDescription() const { return m_errorDescription; }
    QString errorSource() const
    {
        return m_errorDescription.isEmpty() ? QString() : QString::fromLatin1(progId);
    }

signals:
    void OnRecieveCommand(const QString &mess, int id);
    void OnCommandDone(const QString &mess, int id);
    void OnServerRecieveCommand(const QString &mess, int id);
    void OnServerCommandDone(const QString &mess, int id);
    void OnClick();
    // The key may be changed by the receiver.
    void OnKeyPress(ushort &key);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    template<typename Apply> Result put(int dispId, Apply apply);
    template<typename Call> Result call(Call function);

    QORnetwork *m_network;
    TformConfig *m_config;
    QList<PropertyChangeSink *> m_sinks;
    QShortcut *m_escape;
    bool m_cancel = false;
    int m_dragCursor = int(Qt::DragMoveCursor);
    TxDragMode m_dragMode = dmManual;
    bool m_doubleBuffered = false;
    QString m_errorDescription;
};
