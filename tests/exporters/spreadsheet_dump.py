"""Prints what a spreadsheet export holds, one line per non-empty cell, as
read by an independent reader: xlrd for .xls, ElementTree for .xml.

    format BIFF8 | format SpreadsheetML
    sheet NAME ROWS
    NAME!A1 text 'value'
    NAME!C3 number 1234.0 #,##0

Run with the interpreter that Debian's python3-xlrd is installed for.
"""
import sys
import xml.etree.ElementTree as ElementTree

import xlrd


def cell_name(row, column):
    letters = ""
    column += 1
    while column:
        column, remainder = divmod(column - 1, 26)
        letters = chr(ord("A") + remainder) + letters
    return f"{letters}{row + 1}"


def dump_xls(path):
    book = xlrd.open_workbook(path, formatting_info=True)
    print("format", f"BIFF{book.biff_version // 10}")
    for sheet in book.sheets():
        print("sheet", sheet.name, sheet.nrows)
        for row in range(sheet.nrows):
            for column in range(sheet.row_len(row)):
                cell = sheet.cell(row, column)
                where = f"{sheet.name}!{cell_name(row, column)}"
                if cell.ctype == xlrd.XL_CELL_TEXT:
                    print(where, "text", repr(cell.value))
                elif cell.ctype == xlrd.XL_CELL_NUMBER:
                    key = book.xf_list[cell.xf_index].format_key
                    print(where, "number", repr(cell.value), book.format_map[key].format_str)
                elif cell.ctype != xlrd.XL_CELL_EMPTY:
                    print(where, "type", cell.ctype)


SS = "{urn:schemas-microsoft-com:office:spreadsheet}"


def dump_xml(path):
    workbook = ElementTree.parse(path).getroot()
    assert workbook.tag == SS + "Workbook", workbook.tag
    formats = {}
    for style in workbook.iter(SS + "Style"):
        number_format = style.find(SS + "NumberFormat")
        if number_format is not None:
            formats[style.get(SS + "ID")] = number_format.get(SS + "Format")
    print("format SpreadsheetML")
    for worksheet in workbook.iter(SS + "Worksheet"):
        name = worksheet.get(SS + "Name")
        rows = list(worksheet.iter(SS + "Row"))
        print("sheet", name, len(rows))
        for row, row_element in enumerate(rows):
            for column, cell in enumerate(row_element.findall(SS + "Cell")):
                data = cell.find(SS + "Data")
                if data is None:
                    continue
                where = f"{name}!{cell_name(row, column)}"
                kind = data.get(SS + "Type")
                text = data.text or ""
                if kind == "String":
                    print(where, "text", repr(text))
                elif kind == "Number":
                    print(where, "number", repr(float(text)), formats.get(cell.get(SS + "StyleID"), "General"))
                else:
                    print(where, "type", kind)


if __name__ == "__main__":
    file = sys.argv[1]
    if file.endswith(".xls"):
        dump_xls(file)
    else:
        dump_xml(file)
