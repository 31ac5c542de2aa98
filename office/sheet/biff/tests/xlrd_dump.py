"""A binary workbook as xlrd 1.2 reads it, in the dump the reader test writes of ours.

One line a fact, sorted: sheets (index, name), cells (row, column, kind, value; formula
cells by their cached result), the view settings and zoom, the font and the file's own number format of each cell,
merged ranges, custom row heights in twips, column widths in twips (the sheet's default
character of 9 pixels at 96 dpi), hyperlinks with their targets and text marks.
"""
import sys

import xlrd

KINDS = {xlrd.XL_CELL_NUMBER: "n", xlrd.XL_CELL_DATE: "n", xlrd.XL_CELL_TEXT: "s", xlrd.XL_CELL_BOOLEAN: "b",
         xlrd.XL_CELL_ERROR: "e", xlrd.XL_CELL_BLANK: "blank", xlrd.XL_CELL_EMPTY: None}


def value_text(cell):
    if cell.ctype in (xlrd.XL_CELL_NUMBER, xlrd.XL_CELL_DATE):
        return "%.17g" % cell.value
    if cell.ctype == xlrd.XL_CELL_BOOLEAN:
        return "TRUE" if cell.value else "FALSE"
    if cell.ctype == xlrd.XL_CELL_ERROR:
        return "%d" % cell.value
    if cell.ctype == xlrd.XL_CELL_TEXT:
        return cell.value.replace("\\", "\\\\").replace("\n", "\\n").replace("\t", "\\t")
    return ""


def lines_of(path):
    book = xlrd.open_workbook(path, formatting_info=True)
    lines = []
    for index, sheet in enumerate(book.sheets()):
        lines.append("sheet\t%d\t%s" % (index, sheet.name))
        for r in range(sheet.nrows):
            types = sheet.row_types(r)
            if not any(types):
                continue
            for c in (c for c, kind in enumerate(types) if kind):
                cell = sheet.cell(r, c)
                kind = KINDS[cell.ctype]
                if kind is None:
                    continue
                lines.append("cell\t%d\t%d\t%d\t%s\t%s" % (index, r, c, kind, value_text(cell)))
                xf = book.xf_list[cell.xf_index]
                font = book.font_list[xf.font_index]
                lines.append("font\t%d\t%d\t%d\t%s\t%d\t%d\t%d" % (
                    index, r, c, font.name, font.height, 1 if font.weight >= 700 else 0, font.italic))
                if xf.format_key >= 164:
                    lines.append("numfmt\t%d\t%d\t%d\t%s" % (index, r, c, book.format_map[xf.format_key].format_str))
        lines.append("view\t%d\t%d\t%d\t%d\t%d\t%d" % (index, sheet.show_formulas, sheet.show_grid_lines,
                                                    sheet.show_zero_values, sheet.first_visible_rowx,
                                                    sheet.first_visible_colx))
        if sheet.scl_mag_factor is not None:
            lines.append("zoom\t%d\t%d" % (index, sheet.scl_mag_factor))
        for rlo, rhi, clo, chi in sheet.merged_cells:
            lines.append("merged\t%d\t%d\t%d\t%d\t%d" % (index, rlo, rhi - 1, clo, chi - 1))
        for r, info in sheet.rowinfo_map.items():
            if info.height_mismatch:
                lines.append("rowheight\t%d\t%d\t%d" % (index, r, info.height))
        for c, info in sheet.colinfo_map.items():
            if not info.hidden:
                lines.append("colwidth\t%d\t%d\t%d" % (index, c, (info.width * 135 + 128) // 256))
        for link in sheet.hyperlink_list:
            target = (link.url_or_path or "").rstrip("\0")
            mark = (link.textmark or "").rstrip("\0")
            lines.append("link\t%d\t%d\t%d\t%d\t%d\t%s\t%s" % (
                index, link.frowx, link.lrowx, link.fcolx, link.lcolx, target, mark))
    return sorted(lines)


def main():
    for line in lines_of(sys.argv[1]):
        print(line)


if __name__ == "__main__":
    main()
