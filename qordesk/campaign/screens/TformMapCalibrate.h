#pragma once

#include "qordesk/campaign/screens/CampaignScreensGlobal.h"

#include "qordesk/campaign/MapCalibration.h"
#include "qordesk/core/services/CampaignServices.h"

#include <QDialog>
#include <QImage>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class TDataSet;

// "Calibrate Map": the maps window's current map picture, on which the game master draws a square of
// known size and position; the calibration dialog turns it into the map's world coordinates.
class QORDESK_CAMPAIGN_SCREENS_EXPORT TformMapCalibrate : public QDialog,
                                                          public CampaignServices::MapCalibrateScreen
{
    Q_OBJECT
public:
    explicit TformMapCalibrate(QWidget *parent = nullptr);
    ~TformMapCalibrate() override;

    // Shows the window floating and runs it on the maps window's current map.
    static void ShowAndExecute();
    // Takes the current map's picture and calibration, then shows the window modally.
    void Execute() override;
    // Reads the current map: its ID, picture and edges. False, with no map taken, when there is no map.
    bool TakeCurrentMap();
    // The picture at that percentage; the drawn square is forgotten.
    void ShowPicture(int percent);

    // The mouse on the picture, in picture pixels.
    void imageMouseDown(QPoint pixel, bool leftButton = true);
    void imageMouseMove(QPoint pixel);
    void imageMouseUp(QPoint pixel);
    // The square drawn, or none.
    std::optional<QRect> DrawnSquare() const;
    int MapID() const { return m_mapId; }
    // A square drawn since the map was taken was written into it.
    bool Calibrated() const { return m_calibrated; }

    QScrollArea *scrollBox = nullptr;
    QLabel *image = nullptr;
    QLineEdit *edMapPosX = nullptr;
    QLineEdit *edMapPosY = nullptr;
    QPushButton *butDone = nullptr;

private:
    TDataSet *maps() const;
    void calibrate(const QRect &square);
    void drawSquare();

    QImage imageSrc;
    QImage m_shown;
    MapCalibration m_edges;
    int m_mapId = 0;
    QRect m_rect;
    bool m_drawing = false;
    bool m_drawn = false;
    bool m_calibrated = false;
    std::optional<QPointF> m_pressed;
};

extern QORDESK_CAMPAIGN_SCREENS_EXPORT TformMapCalibrate *formMapCalibrate;
