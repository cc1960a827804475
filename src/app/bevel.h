#pragma once

#include <QWidget>

/// A bevelled box or line drawn on its parent: the separator kind of control. A lowered box
/// has its top and left edges in the shadow colour and its bottom and right edges in the
/// highlight colour, drawn in that order; a raised box the other way round.
class TBevel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(TBevelShape Shape READ Shape WRITE setShape)
    Q_PROPERTY(TBevelStyle Style READ Style WRITE setStyle)
public:
    enum TBevelShape { bsBox, bsTopLine, bsBottomLine, bsSpacer };
    Q_ENUM(TBevelShape)
    enum TBevelStyle { bsLowered, bsRaised };
    Q_ENUM(TBevelStyle)

    explicit TBevel(QWidget *parent = nullptr);

    TBevelShape Shape() const { return m_shape; }
    void setShape(TBevelShape shape);
    TBevelStyle Style() const { return m_style; }
    void setStyle(TBevelStyle style);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TBevelShape m_shape = bsBox;
    TBevelStyle m_style = bsLowered;
};
