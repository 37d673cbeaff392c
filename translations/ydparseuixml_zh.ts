<?xml version='1.0' encoding='utf-8'?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>YdValueRow</name>
    <message>
        <source>Click the corners on the image; double-click the last one to close the polygon.</source>
        <translation>在图像上依次单击各个角点；双击最后一个角点以闭合多边形。</translation>
    </message>
    <message>
        <source>Draw</source>
        <translation>绘制</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>显示</translation>
    </message>
    <message>
        <source>Adjust</source>
        <translation>调整</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>重置</translation>
    </message>
    <message>
        <source>Take</source>
        <translation>获取</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>From Acquired</source>
        <translation>从采集图像</translation>
    </message>
    <message>
        <source>From Test Images</source>
        <translation>从测试图像</translation>
    </message>
    <message>
        <source>Exception Image</source>
        <translation>异常图像</translation>
    </message>
    <message>
        <source>Add to Class</source>
        <translation>加入类别</translation>
    </message>
    <message>
        <source>Train</source>
        <translation>训练</translation>
    </message>
    <message>
        <source>Point</source>
        <translation>点</translation>
    </message>
    <message>
        <source>Box</source>
        <translation>旋转矩形</translation>
    </message>
    <message>
        <source>Rectangle</source>
        <translation>矩形</translation>
    </message>
    <message>
        <source>Circle</source>
        <translation>圆</translation>
    </message>
    <message>
        <source>Annulus</source>
        <translation>圆环</translation>
    </message>
    <message>
        <source>Polygon</source>
        <translation>多边形</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>直线</translation>
    </message>
    <message>
        <source>Line Search</source>
        <translation>直线查找</translation>
    </message>
    <message>
        <source>Point Search</source>
        <translation>点查找</translation>
    </message>
    <message>
        <source>Unreadable value</source>
        <translation>无法读取的值</translation>
    </message>
    <message>
        <source>No region</source>
        <translation>无区域</translation>
    </message>
    <message>
        <source>X %1, Y %2, %3 × %4</source>
        <translation>X %1，Y %2，%3 × %4</translation>
    </message>
    <message>
        <source>Size %1 at (%2, %3)</source>
        <translation>大小 %1，位置 (%2, %3)</translation>
    </message>
    <message>
        <source>Not taken (%1 to %2 pixels)</source>
        <translation>未获取（%1 至 %2 像素）</translation>
    </message>
    <message>
        <source>%1 bins</source>
        <translation>%1 个区间</translation>
    </message>
    <message>
        <source>%1 bins, threshold %2</source>
        <translation>%1 个区间，阈值 %2</translation>
    </message>
    <message>
        <source>Images: %1</source>
        <translation>图像：%1</translation>
    </message>
    <message>
        <source>Images: %1 (%2)</source>
        <translation>图像：%1（%2）</translation>
    </message>
    <message>
        <source>Trained</source>
        <translation>已训练</translation>
    </message>
    <message>
        <source>Not trained</source>
        <translation>未训练</translation>
    </message>
    <message>
        <source>, </source>
        <translation>，</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>Exception</source>
        <translation>异常</translation>
    </message>
    <message>
        <source>This tool has no command to add images.</source>
        <translation>此工具没有添加图像的命令。</translation>
    </message>
</context>
<context>
    <name>YdParamPage</name>
    <message>
        <source>The lower limit (%1) may not lie above the upper limit (%2).</source>
        <translation>下限（%1）不能高于上限（%2）。</translation>
    </message>
    <message>
        <source>Set Current Image</source>
        <translation>设置当前图像</translation>
    </message>
    <message>
        <source>Import from Camera</source>
        <translation>从相机导入</translation>
    </message>
    <message>
        <source>Import from PC</source>
        <translation>从电脑导入</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>运行</translation>
    </message>
    <message>
        <source>%1 result items</source>
        <translation>%1 个结果项</translation>
    </message>
    <message>
        <source>The camera refused the value.</source>
        <translation>相机拒绝了该值。</translation>
    </message>
</context>
<context>
    <name>YdCommandRow</name>
    <message>
        <source>Execute</source>
        <translation>执行</translation>
    </message>
</context>
<context>
    <name>YdLinkRow</name>
    <message>
        <source>Select...</source>
        <translation>选择...</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>（无）</translation>
    </message>
</context>
</TS>
