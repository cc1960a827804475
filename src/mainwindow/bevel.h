#pragma once

#include <QWidget>

/// A bevelled box or line drawn on its parent: the separator kind of control. A lowered box
/// has its top and left edges in the shadow colour and its bottom and right edges in the
/// highlight colour, drawn in that order; a raised box the other way round.
class TBevel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(BevelShape Shape READ Shape WRITE setShape)
    Q_PROPERTY(BevelStyle Style READ Style WRITE setStyle)
public:
    enum BevelShape { bsBox, bsTopLine, bsBottomLine, bsSpacer };
    Q_ENUM(BevelShape)
    enum BevelStyle { bsLowered, bsRaised };
    Q_ENUM(BevelStyle)

    explicit TBevel(QWidget *parent = nullptr);

    BevelShape Shape() const { return m_shape; }
    void setShape(BevelShape shape);
    BevelStyle Style() const { return m_style; }
    void setStyle(BevelStyle style);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    BevelShape m_shape = bsBox;
    BevelStyle m_style = bsLowered;
};
