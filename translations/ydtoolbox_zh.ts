<?xml version='1.0' encoding='utf-8'?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>YdToolEditor</name>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>The values to link could not be read.</source>
        <translation>无法读取可链接的值。</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>whole number</source>
        <translation>整数</translation>
    </message>
    <message>
        <source>decimal number</source>
        <translation>小数</translation>
    </message>
    <message>
        <source>text</source>
        <translation>文本</translation>
    </message>
    <message>
        <source>image</source>
        <translation>图像</translation>
    </message>
    <message>
        <source>value</source>
        <translation>值</translation>
    </message>
    <message>
        <source>Nothing can be linked to %1: no tool that runs before %2 gives a %3.</source>
        <translation>%1 无可链接的值：%2 之前运行的工具都不输出%3。</translation>
    </message>
    <message>
        <source>Setting the link failed.</source>
        <translation>设置链接失败。</translation>
    </message>
</context>
<context>
    <name>YdToolPicker</name>
    <message>
        <source>Add Tool</source>
        <translation>添加工具</translation>
    </message>
</context>
<context>
    <name>YdToolBoxPlugin</name>
    <message>
        <source>%1 - Run Page</source>
        <translation>%1 - 运行页面</translation>
    </message>
</context>
</TS>
