#pragma once

#include "qordesk/campaign/screens/CampaignScreensGlobal.h"

#include <QDialog>
#include <QRect>
#include <QSizeF>

class QLineEdit;
class QPushButton;

// "Calibration": the world position and width of the square drawn on the map picture.
class QORDESK_CAMPAIGN_SCREENS_EXPORT TfrmDlgCalibrate : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmDlgCalibrate(QWidget *parent = nullptr);
    ~TfrmDlgCalibrate() override;

    // Keeps the square (image pixels) and the picture's size, shows the square's figures and asks
    // modally; true on "Done".
    bool SetRegion(const QRect &region, QSizeF picture);
    QRect Region() const { return m_region; }
    QSizeF Picture() const { return m_picture; }
    // A text that is no number counts as 0.
    double X() const;
    double Y() const;
    double Width() const;

    QLineEdit *worldX = nullptr;
    QLineEdit *worldY = nullptr;
    QLineEdit *worldWidth = nullptr;
    QLineEdit *edMapRegLeft = nullptr;
    QLineEdit *edMapRegTop = nullptr;
    QLineEdit *edMapRegRight = nullptr;
    QLineEdit *edMapRegBottom = nullptr;
    QPushButton *butSet = nullptr;
    QPushButton *butDone = nullptr;

private:
    QRect m_region;
    QSizeF m_picture;
};

extern QORDESK_CAMPAIGN_SCREENS_EXPORT TfrmDlgCalibrate *frmDlgCalibrate;
