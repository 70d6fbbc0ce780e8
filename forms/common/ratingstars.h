#ifndef QUILLMERE_RATINGSTARS_H
#define QUILLMERE_RATINGSTARS_H

#include <QWidget>

// A rating of none to five stars. From the keyboard: the digits 0 to 5 set it, Right and
// Up give a star more, Left and Down one less, Home none, End five, and Space a star more,
// going round to none after five. A click on a star sets the rating to it; a click on
// the star the rating is at clears it.
class RatingStars : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int value READ value WRITE setValue NOTIFY valueChanged USER true)

public:
    static constexpr int Highest = 5;

    explicit RatingStars(QWidget *parent = nullptr);

    int value() const { return m_value; }
    void setValue(int value);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // Only when the user changed it (not by setValue).
    void edited(int value);
    void valueChanged(int value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void edit(int value);
    int starAt(const QPoint &point) const;
    qreal starSize() const;
    void updateAccessibleText();

    int m_value = 0;
};

#endif
