// A selected drawing object as the selection's highlight sees it: the region of its knobs
// in view pixels, cut to the part of the view the object shows in.
#pragma once

class xlsGRObject;
class xlsGRObjectHost;
class xlsRgn;
class xlsSheetPainter;

class xlsSelGRObj {
public:
    explicit xlsSelGRObj(xlsGRObject* object) : m_object(object) {}
    xlsGRObject* getObject() const { return m_object; }

    // Empty without a painter, a controller or a laid-out view of the object.
    void getRgn(const xlsSheetPainter* painter, xlsGRObjectHost* host, xlsRgn& out) const;

private:
    xlsGRObject* m_object;
};
