#pragma once

#include "qordesk/creatures/screens/RuleTableEditor.h"

class QLineEdit;
class QPushButton;

// "Players": the players of the campaign and the current game master. A password is kept only as a
// salted slow hash; the box is masked and only sets a new one.
class QORDESK_CREATURES_SCREENS_EXPORT TformPlayers : public RuleTableEditor
{
    Q_OBJECT
public:
    explicit TformPlayers(QWidget *parent = nullptr);
    ~TformPlayers() override;

    // Stores the hash of the typed password in the current player (an empty box clears it) and
    // empties the box.
    void butSetPasswordClick();
    // Whether the stored password of the current player is this one.
    static bool PasswordMatches(const QString &stored, const QString &typed);

    QLineEdit *edPassword = nullptr;
    QPushButton *butSetPassword = nullptr;

private:
    void showPasswordState();
    TDataSource *m_playerWatch = nullptr;
};

extern QORDESK_CREATURES_SCREENS_EXPORT TformPlayers *formPlayers;
