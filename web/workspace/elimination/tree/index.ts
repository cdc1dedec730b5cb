export * from './elimination-tree-box.component';
export * from './elimination-tree.component';
