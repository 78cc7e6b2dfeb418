#pragma once

#include <QByteArray>
#include <QPixmap>
#include <QWidget>
#include <optional>

// A meal's square photo thumbnail with corners of 6: the JPEG filling the square (cropped to it),
// or, without bytes that decode, a fork and knife in `muted` on `sel`.
class MealThumb : public QWidget
{
    Q_OBJECT

public:
    explicit MealThumb(int side, QWidget *parent = nullptr);

    void setPhoto(const std::optional<QByteArray> &bytes);
    // The bytes decoded to a picture.
    bool hasPicture() const { return !m_picture.isNull(); }

    QSize sizeHint() const override { return {m_side, m_side}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_side;
    std::optional<QByteArray> m_bytes;
    QPixmap m_picture;
};
